# The main window on Xvfb with a tray host; the help page placed beside the program and installed.
vesperon_add_test(system.mainwin.xvfb ${CMAKE_CURRENT_LIST_DIR}/mainwin.sh $<TARGET_FILE:vesperon>)
vesperon_add_test(system.mainwin.help_install ${CMAKE_CURRENT_LIST_DIR}/help-install.sh ${PROJECT_BINARY_DIR})
