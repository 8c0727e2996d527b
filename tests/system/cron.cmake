# Commands from cron or ssh (no session variables) reach the instance through /run/user/UID, which is
# a tmpfs in a private mount namespace here (needs root, as CI has).
vesperon_add_test(system.cron ${CMAKE_CURRENT_LIST_DIR}/cron.sh $<TARGET_FILE:vesperon> ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.cron PROPERTIES TIMEOUT 120)
