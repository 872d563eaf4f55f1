# pw_embed_text(<target> HEADER <path relative to the build include dir> NAME <identifier> FILES <file>...
#               [APPEND <file>])
# Concatenates the files, in order, into one string constant in a generated
# header, rebuilt whenever a file changes. Nothing is read from disk at run time.
# APPEND copies a file of C++ declarations into the header after the constant.
set(PW_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_text_script.cmake")
set(PW_TEXT_FILES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/text_files.cmake")

function(pw_embed_text target)
    cmake_parse_arguments(ARG "" "HEADER;NAME;APPEND" "FILES" ${ARGN})
    set(out "${PROJECT_BINARY_DIR}/generated/${ARG_HEADER}")
    set(files "")
    foreach(f IN LISTS ARG_FILES)
        get_filename_component(abs "${f}" ABSOLUTE)
        list(APPEND files "${abs}")
    endforeach()
    string(REPLACE ";" "|" joined "${files}")
    set(append "")
    if(ARG_APPEND)
        get_filename_component(append "${ARG_APPEND}" ABSOLUTE)
    endif()
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DNAME=${ARG_NAME}" "-DFILES=${joined}" "-DAPPEND=${append}"
                -P "${PW_EMBED_SCRIPT}"
        DEPENDS ${files} ${append} "${PW_EMBED_SCRIPT}" "${PW_TEXT_FILES_SCRIPT}"
        COMMENT "Embedding ${ARG_NAME}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    target_include_directories(${target} PUBLIC "${PROJECT_BINARY_DIR}/generated")
endfunction()

# pw_embed_files(<target> HEADER <path relative to the build include dir> NAME <identifier> FILES <file>...)
# Each file as a {file name, contents} pair of string constants in one array
# NAME of pw::EmbeddedFile, in the order given: a folder's worth of files
# built into the program.
set(PW_EMBED_FILES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_files_script.cmake")
function(pw_embed_files target)
    cmake_parse_arguments(ARG "" "HEADER;NAME" "FILES" ${ARGN})
    set(out "${PROJECT_BINARY_DIR}/generated/${ARG_HEADER}")
    set(files "")
    foreach(f IN LISTS ARG_FILES)
        get_filename_component(abs "${f}" ABSOLUTE)
        list(APPEND files "${abs}")
    endforeach()
    string(REPLACE ";" "|" joined "${files}")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DNAME=${ARG_NAME}" "-DFILES=${joined}"
                -P "${PW_EMBED_FILES_SCRIPT}"
        DEPENDS ${files} "${PW_EMBED_FILES_SCRIPT}" "${PW_TEXT_FILES_SCRIPT}"
        COMMENT "Embedding ${ARG_NAME}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    target_include_directories(${target} PUBLIC "${PROJECT_BINARY_DIR}/generated")
endfunction()
