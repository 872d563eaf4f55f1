# Writes the files listed in FILES (separated by |) as one raw string constant NAME into OUT,
# followed by the contents of the file APPEND when one is given.
include("${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")
pw_read_files(text "${FILES}")
string(FIND "${text}" ")glsl\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${FILES} contains the raw-string terminator")
endif()
set(content "// Generated from ${FILES}; do not edit.\n#pragma once\n\ninline constexpr const char ${NAME}[] = R\"glsl(${text})glsl\";\n")
if(NOT APPEND STREQUAL "")
    file(READ "${APPEND}" declarations)
    string(APPEND content "${declarations}")
endif()
pw_write_if_changed("${OUT}" "${content}")
