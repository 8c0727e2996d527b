# Installing like any other desktop program, and the Debian package made from that install.
# Everything goes under the prefix: bin/, share/applications/ (cmake/Translations.cmake), share/icons/hicolor/, share/man/man1/,
# share/bash-completion/completions/. The help page (share/vesperon/) is installed beside the rules
# that make it.


# The manual page and the changelog compressed as Debian's policy asks (gzip -9n: no name or time
# stored, so the same sources give the same package), the copyright file beside the changelog, and
# the bash completion, which bash-completion loads from this folder the first time "vesperon" is
# completed.
set(VESPERON_GZIPPED)
foreach(doc docs/vesperon.1 data/debian/changelog)
  get_filename_component(name ${doc} NAME)
  set(gz ${PROJECT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gz
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" gzip ${PROJECT_SOURCE_DIR}/${doc} ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/${doc} VERBATIM)
  list(APPEND VESPERON_GZIPPED ${gz})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${VESPERON_GZIPPED})
install(FILES ${PROJECT_BINARY_DIR}/gz/vesperon.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/gz/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vesperon)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/vesperon
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Whatever sizes of the icon exist: assets/icons/hicolor/<N>x<N>/apps/vesperon.png.
file(GLOB VESPERON_ICON_SIZES CONFIGURE_DEPENDS
  LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/assets/icons/hicolor
  ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/*)
foreach(size ${VESPERON_ICON_SIZES})
  set(icon ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/${size}/apps/vesperon.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endif()
endforeach()

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesperon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Vesperon developers")
set(CPACK_PACKAGE_CONTACT "the Vesperon developers <${VESPERON_FEEDBACK_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shuts the computer down, restarts it or logs off at a chosen moment")
# Lines under 80 characters: dpkg shows the description as it is written.
set(CPACK_PACKAGE_DESCRIPTION "Vesperon is a small tray utility. Choose an action (shut down, restart,
log off, suspend, hibernate or lock the screen) and a moment (a clock time
today, tomorrow, every day or on a weekday, a delay, or when a program ends),
and it counts down, warns 30 seconds before and asks systemd-logind to carry
the task out. It can be driven from a shell and over D-Bus.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps where it exists; the Qt platform plugins are only
# recommended by Qt's own packages, yet without them no window can open. libjpeg and libcanberra
# are loaded while running (pictures at start, sound with the first cue), so no tool finds them.
find_program(VESPERON_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VESPERON_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libjpeg62-turbo, libcanberra0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6dbus6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, libjpeg62-turbo, libcanberra0")
endif()
# Wayland sessions run the program natively with Qt's Wayland plugin (else through Xwayland).
# Qt's own words (a text box's context menu) in the user's language come from qt6-translations-l10n;
# the Chinese, Japanese and Korean translations need a font with their glyphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, qt6-wayland, qt6-translations-l10n, fonts-noto-cjk")
include(CPack)
