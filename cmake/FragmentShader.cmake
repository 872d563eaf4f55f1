# Fragment shader text of a plug-in: the generated definitions (the version
# line, the enumerations' constants, every uniform and the programs' key
# fields, from the C++ lists), the shared units common and styles, then the
# plug-in's own main section, in that order. A program is this text with its
# key's preamble (#define lines) after the version line.
#
# pw_fragment_shader(<target> NAME <identifier> HEADER <path> MAIN <main.glsl>)
#   Embeds the assembled text as the constant <identifier> in the generated
#   header <path> (see pw_embed_text), rebuilt whenever one of the units changes.
#   tests/programs checks the programs made from it offline.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")

find_program(PW_GLSLANG_VALIDATOR glslangValidator REQUIRED)

# The C++ headers whose PW_ENUM_*, PW_UNIFORMS_*, PW_CONSTANTS_* and PW_KEY_* lists reach the shaders.
get_filename_component(_pw_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(_pw_definition_headers
    "${_pw_root}/styles/style_enums.h" "${_pw_root}/styles/style_uniforms.h" "${_pw_root}/styles/style_program.h"
    "${_pw_root}/effect/effect_enums.h" "${_pw_root}/effect/effect_uniforms.h" "${_pw_root}/effect/effect_program.h")
set(PW_GLSL_DEFINITIONS "${PROJECT_BINARY_DIR}/generated/shaders/definitions.glsl")
string(REPLACE ";" "|" _pw_joined_headers "${_pw_definition_headers}")
add_custom_command(
    OUTPUT "${PW_GLSL_DEFINITIONS}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${PW_GLSL_DEFINITIONS}" "-DHEADERS=${_pw_joined_headers}"
            -P "${CMAKE_CURRENT_LIST_DIR}/glsl_definitions_script.cmake"
    DEPENDS ${_pw_definition_headers} "${CMAKE_CURRENT_LIST_DIR}/glsl_definitions_script.cmake" "${PW_TEXT_FILES_SCRIPT}"
    COMMENT "Generating the GLSL definitions"
    VERBATIM)
add_custom_target(pw_glsl_definitions DEPENDS "${PW_GLSL_DEFINITIONS}")

function(_pw_fragment_files out main)
    get_filename_component(units "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../styles/shaders" ABSOLUTE)
    get_filename_component(main_abs "${main}" ABSOLUTE)
    set(${out} "${PW_GLSL_DEFINITIONS}" "${units}/common.glsl" "${units}/styles.glsl" "${main_abs}" PARENT_SCOPE)
endfunction()

function(pw_fragment_shader target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME;HEADER;MAIN" "")
    foreach(required NAME HEADER MAIN)
        if(NOT ARG_${required})
            message(FATAL_ERROR "pw_fragment_shader(${target}): ${required} is required")
        endif()
    endforeach()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pw_fragment_shader(${target}): unexpected ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    _pw_fragment_files(files "${ARG_MAIN}")
    pw_embed_text(${target} HEADER "${ARG_HEADER}" NAME "${ARG_NAME}" FILES ${files})
    add_dependencies(${target} pw_glsl_definitions)
endfunction()
