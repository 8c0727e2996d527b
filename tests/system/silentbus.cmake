# Silent buses (accept, never answer) as the session and system bus: start-up, a refused task, clicks.
vesperon_add_test(system.silentbus ${CMAKE_CURRENT_LIST_DIR}/silentbus.sh $<TARGET_FILE:vesperon>)
set_tests_properties(system.silentbus PROPERTIES TIMEOUT 120)
