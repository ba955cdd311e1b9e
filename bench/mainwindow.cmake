# bench-mainwindow: the main window's start-up on 10,000 and 100,000 websites with as many
# log rows.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/benchsite.cmake)
add_executable(bench-mainwindow ${CMAKE_CURRENT_LIST_DIR}/bench_mainwindow.cpp)
target_link_libraries(bench-mainwindow PRIVATE qm_settings qm_benchcommon qm_benchsite qm_ui_main)
