# The tray on a real X server (Xvfb) with trayer as the XEmbed host, and without any host (twm).
vesperon_add_test(system.tray ${CMAKE_CURRENT_LIST_DIR}/tray.sh $<TARGET_FILE:vesperon>)
set_tests_properties(system.tray PROPERTIES TIMEOUT 120)
