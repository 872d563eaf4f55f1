# Fragment shader text of a plug-in: the shared units common and styles, then
# the plug-in's own main section, in that order.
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

function(_pw_fragment_files out main)
    get_filename_component(units "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../styles/shaders" ABSOLUTE)
    get_filename_component(main_abs "${main}" ABSOLUTE)
    set(${out} "${units}/common.glsl" "${units}/styles.glsl" "${main_abs}" PARENT_SCOPE)
endfunction()

function(pw_fragment_shader target)
    cmake_parse_arguments(ARG "" "NAME;HEADER;MAIN" "" ${ARGN})
    _pw_fragment_files(files "${ARG_MAIN}")
    pw_embed_text(${target} HEADER "${ARG_HEADER}" NAME "${ARG_NAME}" FILES ${files})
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
