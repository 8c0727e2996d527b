# The program as a screen reader reads it over AT-SPI (python3-pyatspi, at-spi-bus-launcher).
vesperon_add_test(system.atspi ${CMAKE_CURRENT_LIST_DIR}/atspi.sh $<TARGET_FILE:vesperon>
                  ${CMAKE_CURRENT_LIST_DIR}/logind_ours.py)
set_tests_properties(system.atspi PROPERTIES TIMEOUT 240)
