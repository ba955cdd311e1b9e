# bench-mainwindow: the main window's start-up on 10,000 websites with 10,000 log rows.
add_executable(bench-mainwindow ${CMAKE_CURRENT_LIST_DIR}/bench_mainwindow.cpp)
target_link_libraries(bench-mainwindow PRIVATE qm_settings qm_ui_main)
