# The logind power service against a mock logind (python-dbusmock) on private buses; the lock of the
# screen also against mock screen lockers on the session bus.
foreach(test LogindPower_systest LockScreen_systest)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/PowerMock.h)
  target_link_libraries(${test} PRIVATE vesperon_platform Qt6::Test)
endforeach()
vesperon_add_test(system.power ${CMAKE_CURRENT_LIST_DIR}/power.sh $<TARGET_FILE:LogindPower_systest>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py $<TARGET_FILE:LockScreen_systest>)
