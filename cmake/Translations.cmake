# The texts in the user's language (GNU gettext, domain "vesperon"; see po/).
#   pot          po/vesperon.pot from the sources and the desktop entry (committed)
#   catalogues   <build>/locale/<code>/LC_MESSAGES/vesperon.mo for each po/<code>.po, after checking
#                that it is complete; en@pseudo made from the template for developers and tests
#   the desktop entry with every language's Name, GenericName, Comment and Keywords
# po/LINGUAS lists the languages the program ships; a language is built once its .po exists.
find_program(VESPERON_XGETTEXT xgettext REQUIRED)
find_program(VESPERON_MSGFMT msgfmt REQUIRED)
find_program(VESPERON_MSGMERGE msgmerge REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VESPERON_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(VESPERON_POT ${VESPERON_PO_DIR}/vesperon.pot)
set(VESPERON_LOCALE_DIR ${PROJECT_BINARY_DIR}/locale)

add_custom_target(pot
  COMMAND sh ${VESPERON_PO_DIR}/make-pot.sh ${PROJECT_SOURCE_DIR} ${VESPERON_POT}
  COMMENT "Writing po/vesperon.pot from the sources"
  VERBATIM)

file(STRINGS ${VESPERON_PO_DIR}/LINGUAS VESPERON_LINGUAS REGEX "^[^#]")
# A new po/<code>.po makes CMake look again at the next build.
file(GLOB VESPERON_PO_FILES CONFIGURE_DEPENDS ${VESPERON_PO_DIR}/*.po)
set(VESPERON_PRESENT_LINGUAS)
set(VESPERON_CATALOGUES)
set(VESPERON_PRESENT_PO)
foreach(lang ${VESPERON_LINGUAS})
  set(po ${VESPERON_PO_DIR}/${lang}.po)
  if(NOT EXISTS ${po})
    continue()  # not translated yet
  endif()
  list(APPEND VESPERON_PRESENT_PO ${po})
  string(APPEND VESPERON_PRESENT_LINGUAS "${lang}\n")
  set(mo ${VESPERON_LOCALE_DIR}/${lang}/LC_MESSAGES/vesperon.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND sh ${VESPERON_PO_DIR}/check-po.sh ${po} ${VESPERON_POT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESPERON_LOCALE_DIR}/${lang}/LC_MESSAGES
    COMMAND ${VESPERON_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po} ${VESPERON_POT} ${VESPERON_PO_DIR}/check-po.sh
    COMMENT "Checking and compiling po/${lang}.po"
    VERBATIM)
  list(APPEND VESPERON_CATALOGUES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

# The pseudo-language: never installed.
set(VESPERON_PSEUDO_PO ${PROJECT_BINARY_DIR}/po/en@pseudo.po)
set(VESPERON_PSEUDO_MO ${VESPERON_LOCALE_DIR}/en@pseudo/LC_MESSAGES/vesperon.mo)
add_custom_command(OUTPUT ${VESPERON_PSEUDO_MO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po ${VESPERON_LOCALE_DIR}/en@pseudo/LC_MESSAGES
  COMMAND Python3::Interpreter ${VESPERON_PO_DIR}/pseudo.py ${VESPERON_POT} ${VESPERON_PSEUDO_PO}
  COMMAND ${VESPERON_MSGFMT} --check --output-file=${VESPERON_PSEUDO_MO} ${VESPERON_PSEUDO_PO}
  DEPENDS ${VESPERON_POT} ${VESPERON_PO_DIR}/pseudo.py
  COMMENT "Making the pseudo-language en@pseudo"
  VERBATIM)
list(APPEND VESPERON_CATALOGUES ${VESPERON_PSEUDO_MO})

# The desktop entry with the languages there are: msgfmt reads the LINGUAS of its folder, so the
# present translations are gathered in a folder of their own.
set(VESPERON_DESKTOP_IN ${PROJECT_SOURCE_DIR}/assets/vesperon.desktop.in)
set(VESPERON_DESKTOP ${PROJECT_BINARY_DIR}/vesperon.desktop)
set(VESPERON_DESKTOP_PO_DIR ${PROJECT_BINARY_DIR}/po/desktop)
file(MAKE_DIRECTORY ${VESPERON_DESKTOP_PO_DIR})
file(CONFIGURE OUTPUT ${VESPERON_DESKTOP_PO_DIR}/LINGUAS CONTENT "${VESPERON_PRESENT_LINGUAS}")
set(VESPERON_DESKTOP_COPY)
if(VESPERON_PRESENT_PO)
  set(VESPERON_DESKTOP_COPY COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VESPERON_PRESENT_PO} ${VESPERON_DESKTOP_PO_DIR})
endif()
add_custom_command(OUTPUT ${VESPERON_DESKTOP}
  ${VESPERON_DESKTOP_COPY}
  COMMAND ${VESPERON_MSGFMT} --desktop --template=${VESPERON_DESKTOP_IN} -d ${VESPERON_DESKTOP_PO_DIR}
    --output-file=${VESPERON_DESKTOP}
  DEPENDS ${VESPERON_DESKTOP_IN} ${VESPERON_PRESENT_PO} ${VESPERON_PO_DIR}/LINGUAS
  COMMENT "Translating the desktop entry"
  VERBATIM)

add_custom_target(catalogues ALL DEPENDS ${VESPERON_CATALOGUES} ${VESPERON_DESKTOP})
install(FILES ${VESPERON_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The help page in each language that has one: beside the program in the build tree
# (help/<code>/Vesperon2.html), under share/vesperon/help/<code>/ once installed (ui/HelpFile.cpp).
file(GLOB VESPERON_HELP_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/help/*/Vesperon2.html)
set(VESPERON_BUILT_HELP)
foreach(page ${VESPERON_HELP_PAGES})
  get_filename_component(folder ${page} DIRECTORY)
  get_filename_component(lang ${folder} NAME)
  set(built ${PROJECT_BINARY_DIR}/help/${lang}/Vesperon2.html)
  vesperon_help_page(${page} ${built} "the ${lang} help page")
  list(APPEND VESPERON_BUILT_HELP ${built})
  install(FILES ${built} DESTINATION ${CMAKE_INSTALL_DATADIR}/vesperon/help/${lang})
endforeach()
add_custom_target(help_pages ALL DEPENDS ${VESPERON_BUILT_HELP})
