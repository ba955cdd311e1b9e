# bench-extract: the page scanner on a 10 MB page of realistic forms and a 10 MB hostile
# page, each next to a 1 MB one, for the growth of the time with the page size; and the
# live values of a page of 40,000 unclosed forms.
add_executable(bench-extract ${CMAKE_CURRENT_LIST_DIR}/bench_extract.cpp)
target_link_libraries(bench-extract PRIVATE qm_settings qm_extract qm_engine)
