# Fragment shader text of a plug-in: the generated definitions (the version
# line, the enumerations' constants and every uniform, from the C++ lists),
# the shared units common and styles, then the plug-in's own main section, in
# that order.
#
# pw_fragment_shader(<target> NAME <identifier> HEADER <path> MAIN <main.glsl>
#                    [TEST <name>] [VARIANTS <preamble>...])
#   Embeds the assembled text as the constant <identifier> in the generated
#   header <path> (see pw_embed_text), rebuilt whenever one of the units changes.
#   Next to it goes the list of program variants, the one place it is written:
#   <identifier> less a trailing "Glsl", plus "Variants" (kEffectFragmentGlsl
#   gives kEffectFragmentVariants), an array of one preamble line per variant
#   with its line feed, the form the program cache inserts after the first
#   line; an empty preamble stays empty (the text as it is). No VARIANTS means
#   one variant with an empty preamble.
#   With PW_BUILD_TESTS, one CTest test per variant, glsl_<name>_<index> (<name>
#   defaults to <target>), assembles the same text, inserts the same preamble
#   and checks it with glslangValidator, which rejects GLSL beyond 4.1 that
#   llvmpipe would accept.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")

find_program(PW_GLSLANG_VALIDATOR glslangValidator REQUIRED)
set(PW_VALIDATE_FRAGMENT_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/validate_fragment_script.cmake"
    CACHE INTERNAL "Script behind the glsl_ tests")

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
    # PARSE_ARGV keeps empty preambles as variants of their own.
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME;HEADER;MAIN;TEST" "VARIANTS")
    foreach(required NAME HEADER MAIN)
        if(NOT ARG_${required})
            message(FATAL_ERROR "pw_fragment_shader(${target}): ${required} is required")
        endif()
    endforeach()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "pw_fragment_shader(${target}): unexpected ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    # An empty list and a list of one empty preamble are the same in CMake.
    list(LENGTH ARG_VARIANTS given)
    set(count ${given})
    if(count EQUAL 0)
        set(count 1)
    endif()

    set(name "${ARG_TEST}")
    if(name STREQUAL "")
        set(name "${target}")
    endif()
    _pw_fragment_files(files "${ARG_MAIN}")
    string(REPLACE ";" "|" joined "${files}")

    # Each variant: its entry in the C++ array, and its validation test.
    set(entries "")
    set(i 0)
    while(i LESS count)
        set(preamble "")
        if(i LESS given)
            list(GET ARG_VARIANTS ${i} preamble)
        endif()
        if(preamble MATCHES "[\r\n]")
            message(FATAL_ERROR "pw_fragment_shader(${target}): a preamble is one line: \"${preamble}\"")
        endif()
        set(literal "${preamble}")
        if(NOT literal STREQUAL "")
            string(REPLACE "\\" "\\\\" literal "${literal}")
            string(REPLACE "\"" "\\\"" literal "${literal}")
            string(APPEND literal "\\n")
        endif()
        string(APPEND entries "    \"${literal}\",\n")
        # pw_variant_text is a test tool of the native build (tests/shaders).
        if(PW_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
            add_test(NAME glsl_${name}_${i}
                     COMMAND ${CMAKE_COMMAND} "-DFILES=${joined}" "-DPREAMBLE=${preamble}"
                             "-DOUT=${CMAKE_CURRENT_BINARY_DIR}/${name}_${i}.frag"
                             "-DVARIANT_TEXT=$<TARGET_FILE:pw_variant_text>"
                             "-DVALIDATOR=${PW_GLSLANG_VALIDATOR}" -P "${PW_VALIDATE_FRAGMENT_SCRIPT}")
        endif()
        math(EXPR i "${i} + 1")
    endwhile()

    string(REGEX REPLACE "Glsl$" "" array "${ARG_NAME}")
    string(APPEND array "Variants")
    set(declaration "\n// One preamble per program variant, inserted after the first line.\n")
    string(APPEND declaration "inline constexpr const char* const ${array}[] = {\n${entries}};\n")
    # Rewritten only when it changes, so a new configure alone rebuilds nothing.
    set(extra "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_variants.inc")
    pw_write_if_changed("${extra}" "${declaration}")

    pw_embed_text(${target} HEADER "${ARG_HEADER}" NAME "${ARG_NAME}" FILES ${files} APPEND "${extra}")
    add_dependencies(${target} pw_glsl_definitions)
endfunction()
