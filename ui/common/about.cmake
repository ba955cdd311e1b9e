# The About box (qm_ui_about).
add_library(qm_ui_about STATIC ${CMAKE_CURRENT_LIST_DIR}/uabout.cpp ${CMAKE_CURRENT_LIST_DIR}/uabout.h)
set_target_properties(qm_ui_about PROPERTIES AUTOMOC ON)
target_link_libraries(qm_ui_about PUBLIC qm_settings Qt6::Widgets)
