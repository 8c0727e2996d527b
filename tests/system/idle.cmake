# The idle rule end to end: Xvfb's screen saver extension as the idle source, xdotool as the user,
# a mock logind on a private bus.
foreach(mode main input)
  vesperon_add_test(system.idle.${mode} ${CMAKE_CURRENT_LIST_DIR}/idle.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${mode})
  set_tests_properties(system.idle.${mode} PROPERTIES TIMEOUT 400)
endforeach()
