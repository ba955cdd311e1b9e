# bench-check: "Check Websites" over 500 websites of hosts of their own, against a delaying
# local server, next to a bare libcurl multi loop fetching the same pages.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
add_executable(bench-check ${CMAKE_CURRENT_LIST_DIR}/bench_check.cpp)
target_link_libraries(bench-check PRIVATE qm_settings qm_benchcommon qm_check PkgConfig::HTTPLIB
  CURL::libcurl)
