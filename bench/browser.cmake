# bench-browser: Browser websites against the demo site in this process: the first and the
# next websites' times, the memory of a page, and a form sent both ways.
add_executable(bench-browser ${CMAKE_CURRENT_LIST_DIR}/bench_browser.cpp)
target_link_libraries(bench-browser PRIVATE qm_settings qm_browser qm_run qm_demosite Qt6::Gui)
