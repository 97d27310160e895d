# Runs PROGRAM on INPUT and compares its exit status with EXPECTED_RC and its
# standard output followed by its standard error with the file EXPECTED.
execute_process(COMMAND ${PROGRAM} ${INPUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} expected)
set(actual "${out}${err}")
if(NOT rc EQUAL EXPECTED_RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECTED_RC}\n${actual}")
endif()
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "output differs.\n--- got\n${actual}--- expected\n${expected}")
endif()
