# A gross-regression guard on memory: our program idle in the tray against the bare Qt tray program
# of bench/ (the floor), both built here with the same flags, in the same run.
add_executable(bare_tray ${PROJECT_SOURCE_DIR}/bench/bare_tray.cpp)
target_link_libraries(bare_tray PRIVATE vesperon_settings Qt6::Widgets)
vesperon_add_test(system.memoryguard ${CMAKE_CURRENT_LIST_DIR}/memoryguard.sh $<TARGET_FILE:vesperon>
  $<TARGET_FILE:bare_tray> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.memoryguard PROPERTIES TIMEOUT 240)
