# The command line and the D-Bus interface against the real program: Xvfb, trayer, a private session
# bus, the mock logind.
vesperon_add_test(system.cli ${CMAKE_CURRENT_LIST_DIR}/cli.sh $<TARGET_FILE:vesperon> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.cli PROPERTIES TIMEOUT 420)
