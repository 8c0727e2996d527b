# A gross-regression guard on memory: our program idle in the tray against the bare Qt tray program
# of bench/ (the floor), both built here with the same flags, in the same run. 1.6 times the floor;
# under the sanitizers 3.0: their shadow memory and red zones grow with the heap, which is ours more
# than the floor's (measured: 2.3 times with them where a Release build measures 1.24).
add_executable(bare_tray ${PROJECT_SOURCE_DIR}/bench/bare_tray.cpp)
target_link_libraries(bare_tray PRIVATE vesperon_settings Qt6::Widgets)
if(VESPERON_SANITIZE)
  set(VESPERON_RSS_LIMIT 3.0)
else()
  set(VESPERON_RSS_LIMIT 1.6)
endif()
vesperon_add_test(system.memoryguard ${CMAKE_CURRENT_LIST_DIR}/memoryguard.sh $<TARGET_FILE:vesperon>
  $<TARGET_FILE:bare_tray> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py ${VESPERON_RSS_LIMIT})
set_tests_properties(system.memoryguard PROPERTIES TIMEOUT 240)
