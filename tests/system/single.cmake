# The single-instance guard with real copies of the program under a private X server.
add_executable(RefusalBox ${CMAKE_CURRENT_LIST_DIR}/RefusalBox.cpp)
target_link_libraries(RefusalBox PRIVATE vesperon_settings Qt6::Widgets)
vesperon_add_test(system.single ${CMAKE_CURRENT_LIST_DIR}/single.sh $<TARGET_FILE:vesperon> $<TARGET_FILE:RefusalBox>)
set_tests_properties(system.single PROPERTIES TIMEOUT 300)
