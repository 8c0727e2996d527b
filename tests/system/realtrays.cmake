# The program on real tray hosts: xfce4-panel (StatusNotifier and XEmbed), lxqt-panel (StatusNotifier
# only) and waybar in a headless sway (Wayland, and Xwayland); private buses, the mock logind and a
# mock notification server.
foreach(host xfce lxqt sway)
  vesperon_add_test(system.realtrays.${host} ${CMAKE_CURRENT_LIST_DIR}/realtrays.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${host})
  set_tests_properties(system.realtrays.${host} PROPERTIES TIMEOUT 300)
endforeach()
