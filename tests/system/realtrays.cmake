# The program on real tray hosts, clicked as a person clicks: xfce4-panel (StatusNotifier and
# XEmbed), lxqt-panel (StatusNotifier only), waybar in a headless sway (Wayland, and Xwayland),
# KDE Plasma and GNOME with the AppIndicator extension, GNOME with no tray, and GNOME and Plasma as
# Wayland compositors; private buses, the mock logind. Each has its own X server or compositor
# (display and socket numbers chosen free at start) and buses, so they run beside other tests;
# screenshots of a failing run stay in shots/ of the build folder.
foreach(host xfce lxqt sway plasma gnome gnome-stock gnome-wayland plasma-wayland)
  vesperon_add_test(system.realtrays.${host} ${CMAKE_CURRENT_LIST_DIR}/realtrays.sh $<TARGET_FILE:vesperon>
                    ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${host})
  set_tests_properties(system.realtrays.${host} PROPERTIES TIMEOUT 480
                       ENVIRONMENT "VESPERON_SHOTS=${CMAKE_BINARY_DIR}/shots/realtrays")
endforeach()
