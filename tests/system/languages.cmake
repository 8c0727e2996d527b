# The program in other languages: texts from the catalogues, language-neutral JSON and settings.
vesperon_add_test(system.languages ${CMAKE_CURRENT_LIST_DIR}/languages.sh $<TARGET_FILE:vesperon>
  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${PROJECT_SOURCE_DIR})
set_tests_properties(system.languages PROPERTIES TIMEOUT 300)
