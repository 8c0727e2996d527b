# The logind power service against a mock logind (python-dbusmock) on private buses.
add_executable(LogindPower_systest ${CMAKE_CURRENT_LIST_DIR}/LogindPower_systest.cpp)
target_link_libraries(LogindPower_systest PRIVATE vesperon_platform Qt6::Test)
vesperon_add_test(system.power ${CMAKE_CURRENT_LIST_DIR}/power.sh $<TARGET_FILE:LogindPower_systest>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
