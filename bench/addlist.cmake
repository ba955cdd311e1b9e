# bench-addlist: "Add Websites from List..." on 50 pages of the demo site, offscreen, from
# "Fetch Pages" until the websites are stored.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/benchsite.cmake)
add_executable(bench-addlist ${CMAKE_CURRENT_LIST_DIR}/bench_addlist.cpp)
target_link_libraries(bench-addlist PRIVATE qm_settings qm_benchcommon qm_benchsite qm_ui_main
  qm_demosite qm_sample)
