# An accepted request ends the program in every visibility state: Xvfb, trayer or twm, a mock logind.
vesperon_add_test(system.exitstates ${CMAKE_CURRENT_LIST_DIR}/exitstates.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.exitstates PROPERTIES TIMEOUT 400)
