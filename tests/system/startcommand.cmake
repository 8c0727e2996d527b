# Commands sent while the program starts: --status from exec on, a task handed over during start-up.
vesperon_add_test(system.startcommand ${CMAKE_CURRENT_LIST_DIR}/startcommand.sh $<TARGET_FILE:vesperon>
  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.startcommand PROPERTIES TIMEOUT 240)
