# Real start-ups of the program with mangled settings files, on a private desktop.
add_executable(MangleSettings ${CMAKE_CURRENT_LIST_DIR}/MangleSettings.cpp)
target_link_libraries(MangleSettings PRIVATE vesperon_settings)
vesperon_add_test(system.settingsfuzz ${CMAKE_CURRENT_LIST_DIR}/settingsfuzz.sh $<TARGET_FILE:vesperon>
                  $<TARGET_FILE:MangleSettings> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.settingsfuzz PROPERTIES TIMEOUT 600)
