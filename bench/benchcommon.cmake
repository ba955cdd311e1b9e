# The set-up shared by the benchmark programs: offscreen windows and a temp database.
if(NOT TARGET qm_benchcommon)
  add_library(qm_benchcommon STATIC ${CMAKE_CURRENT_LIST_DIR}/benchcommon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/benchcommon.h)
  target_link_libraries(qm_benchcommon PUBLIC qm_settings qm_core Qt6::Core)
endif()
