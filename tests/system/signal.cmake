vesperon_add_test(system.signal ${CMAKE_CURRENT_LIST_DIR}/signal.sh $<TARGET_FILE:vesperon>)
