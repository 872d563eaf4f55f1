# Assembles the files FILES (separated by |) into one fragment text, makes
# variant OUT from it with VARIANT_TEXT (the program cache's rule: PREAMBLE
# after the first line) and checks it with VALIDATOR (glslangValidator).
include("${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")
pw_read_files(text "${FILES}")
file(WRITE "${OUT}.in" "${text}")
execute_process(COMMAND "${VARIANT_TEXT}" "${OUT}.in" "${OUT}" "${PREAMBLE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${VARIANT_TEXT} failed on ${OUT}.in")
endif()
execute_process(COMMAND "${VALIDATOR}" -l -S frag "${OUT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OUT} (preamble \"${PREAMBLE}\") failed validation:\n${out}${err}")
endif()
