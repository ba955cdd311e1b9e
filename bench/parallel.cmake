# bench-parallel: "Submit Now" with several websites in flight against delaying local servers,
# next to a bare libcurl multi loop with the same requests.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
add_executable(bench-parallel ${CMAKE_CURRENT_LIST_DIR}/bench_parallel.cpp)
target_link_libraries(bench-parallel PRIVATE qm_settings qm_benchcommon qm_ui_main
  PkgConfig::HTTPLIB CURL::libcurl)
