# Real start-ups of the program with mangled settings files, on a private desktop.
add_executable(MangleSettings ${CMAKE_CURRENT_LIST_DIR}/MangleSettings.cpp)
target_link_libraries(MangleSettings PRIVATE vesperon_settings)
# The mangled files are shared out to three tests, which run side by side (ctest -j); the hand-made
# files go with the first.
foreach(share 0 1 2)
  vesperon_add_test(system.settingsfuzz.${share} ${CMAKE_CURRENT_LIST_DIR}/settingsfuzz.sh $<TARGET_FILE:vesperon>
                    $<TARGET_FILE:MangleSettings> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${share}/3)
  set_tests_properties(system.settingsfuzz.${share} PROPERTIES TIMEOUT 600)
endforeach()
