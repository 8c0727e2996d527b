# Settings writes that fail while the program runs (full disk, read-only folder), on a private desktop
# inside a private mount namespace (needs root, as CI has).
vesperon_add_test(system.diskfault ${CMAKE_CURRENT_LIST_DIR}/diskfault.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.diskfault PROPERTIES TIMEOUT 180)
