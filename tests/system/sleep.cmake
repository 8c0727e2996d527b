# Suspend and hibernate against the real program: Xvfb, trayer, a private session bus, the mock logind.
vesperon_add_test(system.sleep ${CMAKE_CURRENT_LIST_DIR}/sleep.sh $<TARGET_FILE:vesperon> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.sleep PROPERTIES TIMEOUT 300)
