# Every way out of the program while a cue plays and while a power request is in flight, with the
# leak check on: Xvfb, trayer, private buses, the mock logind, a private PulseAudio server. Each
# round is a start of the program: 3 rounds keep the suite short; the shutdown order was accepted
# with 20 (-DVESPERON_EXITPATHS_TIMES=20).
set(VESPERON_EXITPATHS_TIMES 3 CACHE STRING "How many times system.exitpaths.* end the program each way, per case")
foreach(way menu close term int hup request)
  vesperon_add_test(system.exitpaths.${way} ${CMAKE_CURRENT_LIST_DIR}/exitpaths.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${way} ${VESPERON_EXITPATHS_TIMES})
  set_tests_properties(system.exitpaths.${way} PROPERTIES TIMEOUT 600 COST 40)
endforeach()
