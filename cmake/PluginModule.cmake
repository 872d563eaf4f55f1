# pw_add_plugin_module(<name> EXPORTS <symbol>... SOURCES <file>...)
# Builds an FFGL plug-in module named exactly <name>.so (<name>.dll on Windows)
# that exports the listed symbols and nothing else: static libraries stay
# private to the module.
function(pw_add_plugin_module name)
    cmake_parse_arguments(ARG "" "" "EXPORTS;SOURCES;LIBRARIES" ${ARGN})
    # The entry points are compiled into the module itself, not pulled from an archive.
    add_library(${name} MODULE ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/ffgl/plug_main.cpp")
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    target_link_libraries(${name} PRIVATE pw_frame pw_warnings ${ARG_LIBRARIES})
    # The version a host shows is the project's one version number.
    target_compile_definitions(${name} PRIVATE PW_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
                                               PW_VERSION_MINOR=${PROJECT_VERSION_MINOR})
    if(WIN32)
        # A module definition file exports the names undecorated, whatever the
        # calling convention, and only those.
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.def")
        list(JOIN ARG_EXPORTS "\n    " symbols)
        file(WRITE "${script}" "LIBRARY ${name}.dll\nEXPORTS\n    ${symbols}\n")
        target_sources(${name} PRIVATE "${script}")
        target_link_options(${name} PRIVATE "LINKER:--exclude-all-symbols")
    else()
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.exports")
        list(JOIN ARG_EXPORTS "; " symbols)
        file(WRITE "${script}" "{\n  global: ${symbols};\n  local: *;\n};\n")
        target_link_options(${name} PRIVATE "LINKER:--version-script=${script}" "LINKER:--exclude-libs,ALL"
                            "LINKER:--no-undefined")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${script}")
    endif()
endfunction()
