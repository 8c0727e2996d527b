# Locking the screen with the real program: Xvfb, trayer, a private session bus with mock screen
# lockers, the mock logind.
vesperon_add_test(system.lock ${CMAKE_CURRENT_LIST_DIR}/lock.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${CMAKE_CURRENT_LIST_DIR}/screensaver_fdo.py)
set_tests_properties(system.lock PROPERTIES TIMEOUT 300)
