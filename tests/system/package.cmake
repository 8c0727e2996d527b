# The Debian package made from this build folder: what it holds, its dependencies, and that it
# installs and removes cleanly in a scratch root.
vesperon_add_test(system.package ${CMAKE_CURRENT_SOURCE_DIR}/package.sh
  ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(system.package PROPERTIES TIMEOUT 240)
