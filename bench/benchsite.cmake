# The workload shared by the run benchmarks: a local server and websites that use it.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
if(NOT TARGET qm_benchsite)
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  add_library(qm_benchsite STATIC ${CMAKE_CURRENT_LIST_DIR}/benchsite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/benchsite.h)
  target_link_libraries(qm_benchsite PUBLIC qm_settings qm_run qm_benchcommon PkgConfig::HTTPLIB)
endif()
