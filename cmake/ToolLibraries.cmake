# The libraries prismwell-render and prismwell-view use, as targets the apps
# link whatever the platform: pw_json, pw_cli11, pw_stb (stb_image and
# stb_image_write, with the headers of the rest), pw_imgui (with its GLFW and
# OpenGL 3 back ends) and pw_glfw. On Linux they are Debian's own packages; on
# Windows they are compiled from Debian's source packages, which
# scripts/setup-windows.sh unpacks into build/windows-deps/, and linked
# statically, so the programs need only system DLLs beside them.

if(NOT WIN32)
    find_package(nlohmann_json REQUIRED)
    find_package(CLI11 REQUIRED)
    find_package(glfw3 3.3 REQUIRED)
    find_package(PkgConfig REQUIRED)
    # GLOBAL: the tests read PNGs with the same library.
    pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
    pkg_check_modules(IMGUI REQUIRED imgui)

    add_library(pw_json INTERFACE)
    target_link_libraries(pw_json INTERFACE nlohmann_json::nlohmann_json)
    add_library(pw_cli11 INTERFACE)
    target_link_libraries(pw_cli11 INTERFACE CLI11::CLI11)
    # stb and Dear ImGui go in statically, like GLEW: the released programs need
    # no libstb or libimgui beside them.
    find_library(PW_STB_STATIC NAMES libstb.a REQUIRED)
    add_library(pw_stb INTERFACE)
    target_include_directories(pw_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
    target_link_libraries(pw_stb INTERFACE ${PW_STB_STATIC})
    find_library(PW_IMGUI_STATIC NAMES libimgui.a REQUIRED)
    add_library(pw_imgui INTERFACE)
    target_include_directories(pw_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS})
    target_compile_options(pw_imgui INTERFACE ${IMGUI_CFLAGS_OTHER})
    target_link_libraries(pw_imgui INTERFACE ${PW_IMGUI_STATIC} ${PW_STB_STATIC})
    add_library(pw_glfw INTERFACE)
    target_link_libraries(pw_glfw INTERFACE glfw)
    return()
endif()

# pw_source_dir(<variable> <source package> <file the tree holds>)
function(pw_source_dir variable package file)
    file(GLOB found LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/build/windows-deps/${package}-[0-9]*")
    set(${variable} "${found}" CACHE PATH "Unpacked ${package} source tree")
    if(NOT EXISTS "${${variable}}/${file}")
        message(FATAL_ERROR "${package} source not found (${variable}='${${variable}}'): run scripts/setup-windows.sh")
    endif()
endfunction()
pw_source_dir(PW_JSON_SOURCE_DIR nlohmann-json3 single_include/nlohmann/json.hpp)
pw_source_dir(PW_CLI11_SOURCE_DIR cli11 include/CLI/CLI.hpp)
pw_source_dir(PW_STB_SOURCE_DIR libstb stb_image.h)
pw_source_dir(PW_IMGUI_SOURCE_DIR imgui imgui.cpp)
pw_source_dir(PW_GLFW_SOURCE_DIR glfw3 CMakeLists.txt)

add_library(pw_json INTERFACE)
target_include_directories(pw_json SYSTEM INTERFACE "${PW_JSON_SOURCE_DIR}/single_include")
add_library(pw_cli11 INTERFACE)
target_include_directories(pw_cli11 SYSTEM INTERFACE "${PW_CLI11_SOURCE_DIR}/include")

# As Debian builds libstb: each header compiled as its own implementation file.
set(stb_sources "")
foreach(header stb_image stb_image_write)
    string(TOUPPER "${header}_IMPLEMENTATION" implementation)
    configure_file("${PW_STB_SOURCE_DIR}/${header}.h" "${CMAKE_CURRENT_BINARY_DIR}/stb/${header}.c" COPYONLY)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/stb/${header}.c" PROPERTIES
                                COMPILE_DEFINITIONS ${implementation})
    list(APPEND stb_sources "${CMAKE_CURRENT_BINARY_DIR}/stb/${header}.c")
endforeach()
enable_language(C)
add_library(pw_stb STATIC ${stb_sources})
target_include_directories(pw_stb SYSTEM PUBLIC "${PW_STB_SOURCE_DIR}")

set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
add_subdirectory("${PW_GLFW_SOURCE_DIR}" glfw EXCLUDE_FROM_ALL)
add_library(pw_glfw INTERFACE)
target_link_libraries(pw_glfw INTERFACE glfw)

# The sources Debian's libimgui holds that the viewer uses: the core, its
# std::string helpers and its GLFW and OpenGL 3 back ends, with the stb copies
# Dear ImGui carries.
add_library(pw_imgui STATIC
    "${PW_IMGUI_SOURCE_DIR}/imgui.cpp"
    "${PW_IMGUI_SOURCE_DIR}/imgui_demo.cpp"
    "${PW_IMGUI_SOURCE_DIR}/imgui_draw.cpp"
    "${PW_IMGUI_SOURCE_DIR}/imgui_tables.cpp"
    "${PW_IMGUI_SOURCE_DIR}/imgui_widgets.cpp"
    "${PW_IMGUI_SOURCE_DIR}/misc/cpp/imgui_stdlib.cpp"
    "${PW_IMGUI_SOURCE_DIR}/backends/imgui_impl_glfw.cpp"
    "${PW_IMGUI_SOURCE_DIR}/backends/imgui_impl_opengl3.cpp")
# Debian installs misc/cpp's header beside imgui.h.
target_include_directories(pw_imgui SYSTEM PUBLIC "${PW_IMGUI_SOURCE_DIR}" "${PW_IMGUI_SOURCE_DIR}/misc/cpp")
target_link_libraries(pw_imgui PUBLIC glfw opengl32)
