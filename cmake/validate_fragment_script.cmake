# Assembles one program variant from FILES (separated by |) with the line
# PREAMBLE inserted after the first line, writes it to OUT and checks it with
# VALIDATOR (glslangValidator).
include("${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")
pw_read_files(text "${FILES}")
if(NOT PREAMBLE STREQUAL "")
    # No line feed, no preamble: the same rule as the program cache.
    string(FIND "${text}" "\n" eol)
    if(NOT eol EQUAL -1)
        math(EXPR cut "${eol} + 1")
        string(SUBSTRING "${text}" 0 ${cut} head)
        string(SUBSTRING "${text}" ${cut} -1 tail)
        set(text "${head}${PREAMBLE}\n${tail}")
    endif()
endif()
file(WRITE "${OUT}" "${text}")
execute_process(COMMAND "${VALIDATOR}" -l -S frag "${OUT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OUT} (preamble \"${PREAMBLE}\") failed validation:\n${out}${err}")
endif()
