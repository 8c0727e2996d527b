# The idle rule end to end: Xvfb's screen saver extension as the idle source, xdotool as the user,
# a mock logind on a private bus.
foreach(mode main input inhibited respect)
  vesperon_add_test(system.idle.${mode} ${CMAKE_CURRENT_LIST_DIR}/idle.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${mode})
  set_tests_properties(system.idle.${mode} PROPERTIES TIMEOUT 400)
endforeach()
# The same under headless sway on Wayland: the compositor's idle notification, keys from wtype.
foreach(mode main input)
  vesperon_add_test(system.idle.sway.${mode} ${CMAKE_CURRENT_LIST_DIR}/idle_sway.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${mode})
  set_tests_properties(system.idle.sway.${mode} PROPERTIES TIMEOUT 300)
endforeach()
