# The program on real tray hosts, clicked as a person clicks: xfce4-panel (StatusNotifier and
# XEmbed), lxqt-panel (StatusNotifier only), waybar in a headless sway (Wayland, and Xwayland),
# KDE Plasma and GNOME with the AppIndicator extension; private buses, the mock logind. Each has
# its own X server or compositor and buses, so they run beside other tests; screenshots of a
# failing run stay in shots/ of the build folder.
foreach(host xfce lxqt sway plasma gnome)
  vesperon_add_test(system.realtrays.${host} ${CMAKE_CURRENT_LIST_DIR}/realtrays.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${host})
  set_tests_properties(system.realtrays.${host} PROPERTIES TIMEOUT 420
                       ENVIRONMENT "VESPERON_SHOTS=${CMAKE_BINARY_DIR}/shots/realtrays")
endforeach()
