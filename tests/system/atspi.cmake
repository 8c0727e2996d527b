# The program as a screen reader reads it over AT-SPI (python3-pyatspi, at-spi-bus-launcher).
vesperon_add_test(system.atspi ${CMAKE_CURRENT_LIST_DIR}/atspi.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.atspi PROPERTIES TIMEOUT 240)
# The main window's buttons named in German.
vesperon_add_test(system.atspi.de ${CMAKE_CURRENT_LIST_DIR}/atspi.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py de ${PROJECT_SOURCE_DIR})
set_tests_properties(system.atspi.de PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
