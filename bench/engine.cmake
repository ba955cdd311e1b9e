# bench-engine: RunSiteUrls over many websites against a local server, next to a bare
# libcurl loop sending the same requests.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
add_executable(bench-engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp)
target_link_libraries(bench-engine PRIVATE qm_settings qm_engine qm_imgval CURL::libcurl
  PkgConfig::HTTPLIB)
