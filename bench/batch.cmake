# bench-batch: the main window's "Submit Now" over many websites against a local server,
# next to RunSiteUrls alone on the same websites.
include(${CMAKE_CURRENT_LIST_DIR}/benchcommon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/benchsite.cmake)
add_executable(bench-batch ${CMAKE_CURRENT_LIST_DIR}/bench_batch.cpp)
target_link_libraries(bench-batch PRIVATE qm_settings qm_benchcommon qm_benchsite qm_ui_main)
