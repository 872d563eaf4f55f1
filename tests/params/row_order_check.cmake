# Compiles PROBE with the C++ compiler CXX twice: as it is, which must build,
# and with PW_SWAP_ROWS, which must fail on the table's row order check.
set(command "${CXX}" -std=c++17 -fsyntax-only "-I${ROOT}" "${PROBE}")
execute_process(COMMAND ${command} RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "rows in order did not build:\n${errors}")
endif()
execute_process(COMMAND ${command} -DPW_SWAP_ROWS RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0)
    message(FATAL_ERROR "a table with two rows swapped built")
endif()
if(NOT errors MATCHES "row i must name enumerator i")
    message(FATAL_ERROR "a table with two rows swapped failed for another reason:\n${errors}")
endif()
