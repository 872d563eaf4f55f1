# Fragment shader text of a plug-in: the generated definitions (the version
# line, the enumerations' constants and every uniform, from the C++ lists),
# the shared units common and styles, then the plug-in's own main section, in
# that order.
#
# pw_fragment_shader(<target> NAME <identifier> HEADER <path> MAIN <main.glsl>)
#   Embeds the assembled text as the constant <identifier> in the generated
#   header <path> (see pw_embed_text), rebuilt whenever one of the units changes.
#
# pw_validate_fragment(<name> MAIN <main.glsl> [VARIANTS <preamble>...])
#   One CTest test per program variant, glsl_<name>_<index>, that assembles the
#   same text, inserts the variant's preamble line after the first line (as the
#   program cache does) and checks it with glslangValidator, which rejects GLSL
#   beyond 4.1 that llvmpipe would accept. An empty preamble, or no VARIANTS at
#   all, validates the text as it is.
include_guard(GLOBAL)

find_program(PW_GLSLANG_VALIDATOR glslangValidator REQUIRED)
set(PW_VALIDATE_FRAGMENT_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/validate_fragment_script.cmake"
    CACHE INTERNAL "Script behind pw_validate_fragment")

# The C++ headers whose PW_ENUM_* and PW_UNIFORMS_* lists reach the shaders.
get_filename_component(_pw_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(_pw_definition_headers
    "${_pw_root}/styles/style_enums.h" "${_pw_root}/styles/style_uniforms.h"
    "${_pw_root}/effect/effect_enums.h" "${_pw_root}/effect/effect_uniforms.h")
set(PW_GLSL_DEFINITIONS "${PROJECT_BINARY_DIR}/generated/shaders/definitions.glsl")
string(REPLACE ";" "|" _pw_joined_headers "${_pw_definition_headers}")
add_custom_command(
    OUTPUT "${PW_GLSL_DEFINITIONS}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${PW_GLSL_DEFINITIONS}" "-DHEADERS=${_pw_joined_headers}"
            -P "${CMAKE_CURRENT_LIST_DIR}/glsl_definitions_script.cmake"
    DEPENDS ${_pw_definition_headers} "${CMAKE_CURRENT_LIST_DIR}/glsl_definitions_script.cmake"
    COMMENT "Generating the GLSL definitions"
    VERBATIM)
add_custom_target(pw_glsl_definitions DEPENDS "${PW_GLSL_DEFINITIONS}")

function(_pw_fragment_files out main)
    get_filename_component(units "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../styles/shaders" ABSOLUTE)
    get_filename_component(main_abs "${main}" ABSOLUTE)
    set(${out} "${PW_GLSL_DEFINITIONS}" "${units}/common.glsl" "${units}/styles.glsl" "${main_abs}" PARENT_SCOPE)
endfunction()

function(pw_fragment_shader target)
    cmake_parse_arguments(ARG "" "NAME;HEADER;MAIN" "" ${ARGN})
    _pw_fragment_files(files "${ARG_MAIN}")
    pw_embed_text(${target} HEADER "${ARG_HEADER}" NAME "${ARG_NAME}" FILES ${files})
    add_dependencies(${target} pw_glsl_definitions)
endfunction()

function(pw_validate_fragment name)
    # PARSE_ARGV keeps empty preambles as variants of their own.
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "MAIN" "VARIANTS")
    _pw_fragment_files(files "${ARG_MAIN}")
    string(REPLACE ";" "|" joined "${files}")
    list(LENGTH ARG_VARIANTS count)
    set(i 0)
    while(i LESS count OR i EQUAL 0)
        set(preamble "")
        if(i LESS count)
            list(GET ARG_VARIANTS ${i} preamble)
        endif()
        add_test(NAME glsl_${name}_${i}
                 COMMAND ${CMAKE_COMMAND} "-DFILES=${joined}" "-DPREAMBLE=${preamble}"
                         "-DOUT=${CMAKE_CURRENT_BINARY_DIR}/${name}_${i}.frag"
                         "-DVALIDATOR=${PW_GLSLANG_VALIDATOR}" -P "${PW_VALIDATE_FRAGMENT_SCRIPT}")
        math(EXPR i "${i} + 1")
    endwhile()
endfunction()
