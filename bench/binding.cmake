# bench-binding: the binding proposals and the form choice over the corpus of form pages in
# tests/bind/corpus, against the attribute each field should take.
add_executable(bench-binding ${CMAKE_CURRENT_LIST_DIR}/bench_binding.cpp)
target_link_libraries(bench-binding PRIVATE qm_settings qm_bind qm_extract)
target_compile_definitions(bench-binding PRIVATE
  QM_BINDING_CORPUS="${CMAKE_SOURCE_DIR}/tests/bind/corpus")
