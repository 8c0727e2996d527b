# The tray icon and its menu with each dialog and a message box open: Xvfb, trayer, real clicks.
vesperon_add_test(system.traymodal ${CMAKE_CURRENT_LIST_DIR}/traymodal.sh $<TARGET_FILE:vesperon>)
set_tests_properties(system.traymodal PROPERTIES TIMEOUT 300)
