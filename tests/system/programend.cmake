# "When a program ends" picked in the schedule dialog by keys alone, with the real program: Xvfb,
# trayer, a private session bus, the mock logind.
vesperon_add_test(system.programend ${CMAKE_CURRENT_LIST_DIR}/programend.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.programend PROPERTIES TIMEOUT 240)
