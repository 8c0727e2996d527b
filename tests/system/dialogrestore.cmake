# Minimise and restore of the schedule and options dialogs under a real window manager (twm).
vesperon_add_test(system.dialogrestore ${CMAKE_CURRENT_LIST_DIR}/dialogrestore.sh $<TARGET_FILE:vesperon>)
set_tests_properties(system.dialogrestore PROPERTIES TIMEOUT 120)
