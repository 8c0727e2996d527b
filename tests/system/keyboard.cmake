# The program with the keyboard alone: Xvfb with a tray host, a mock logind on a private bus.
vesperon_add_test(system.keyboard ${CMAKE_CURRENT_LIST_DIR}/keyboard.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.keyboard PROPERTIES TIMEOUT 240)
