# The program's main job end to end: Xvfb with a tray host, a mock logind on a private bus.
foreach(mode main cancel)
  vesperon_add_test(system.e2e.${mode} ${CMAKE_CURRENT_LIST_DIR}/e2e.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${mode})
endforeach()
