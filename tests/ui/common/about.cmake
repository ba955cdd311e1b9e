# Tests of the About box.
qm_add_test(test_about QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_about.cpp LIBS qm_ui_about)
