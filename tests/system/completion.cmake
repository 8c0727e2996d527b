# Bash completion: the options of the manual page and the values of --day.
vesperon_add_test(system.completion ${CMAKE_CURRENT_LIST_DIR}/completion.sh
  ${PROJECT_SOURCE_DIR}/data/completion/vesperon ${PROJECT_SOURCE_DIR}/docs/vesperon.1)
