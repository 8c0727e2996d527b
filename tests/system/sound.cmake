# The cues through the real libcanberra and ALSA: captured into a file, and with no device at all.
add_executable(PlayCue ${CMAKE_CURRENT_LIST_DIR}/PlayCue.cpp)
target_include_directories(PlayCue PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(PlayCue PRIVATE vesperon_ui vesperon_sound)
vesperon_add_test(system.sound.capture ${CMAKE_CURRENT_LIST_DIR}/sound.sh capture $<TARGET_FILE:PlayCue>)
vesperon_add_test(system.sound.no_device ${CMAKE_CURRENT_LIST_DIR}/sound.sh silent $<TARGET_FILE:PlayCue>)
