# The manual page renders without warnings.
vesperon_add_test(system.manpage ${CMAKE_CURRENT_LIST_DIR}/manpage.sh ${PROJECT_SOURCE_DIR}/docs/vesperon.1)
