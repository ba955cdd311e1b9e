# bench-engine: RunSiteUrls over many websites against a local server, next to a bare
# libcurl loop sending the same requests.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/benchsite.cmake)
add_executable(bench-engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp)
target_link_libraries(bench-engine PRIVATE qm_settings qm_benchcommon qm_benchsite qm_engine
  qm_imgval CURL::libcurl)
