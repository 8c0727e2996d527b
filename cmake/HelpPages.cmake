# A help page as built from its source and the style every page shares (cmake/BuildHelpPage.cmake).
function(vesperon_help_page source built what)
  set(style ${PROJECT_SOURCE_DIR}/assets/help/help.css)
  get_filename_component(folder ${built} DIRECTORY)
  add_custom_command(OUTPUT ${built}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${source} -DSTYLE=${style} -DOUT=${built}
            -P ${PROJECT_SOURCE_DIR}/cmake/BuildHelpPage.cmake
    DEPENDS ${source} ${style} ${PROJECT_SOURCE_DIR}/cmake/BuildHelpPage.cmake
    COMMENT "Placing ${what} beside the program")
endfunction()
