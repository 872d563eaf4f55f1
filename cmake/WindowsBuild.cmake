# The Windows side of the build, cross-compiled with mingw-w64.

# Debian ships no Windows GLEW: scripts/setup-windows.sh unpacks Debian's GLEW
# source package and it is compiled here, into every module that links it.
file(GLOB pw_glew_found LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/build/windows-deps/glew-*")
set(PW_GLEW_SOURCE_DIR "${pw_glew_found}" CACHE PATH "Unpacked GLEW source tree")
if(NOT EXISTS "${PW_GLEW_SOURCE_DIR}/src/glew.c")
    message(FATAL_ERROR "GLEW source not found (PW_GLEW_SOURCE_DIR='${PW_GLEW_SOURCE_DIR}'): "
                        "run scripts/setup-windows.sh")
endif()
enable_language(C)
add_library(pw_glew STATIC "${PW_GLEW_SOURCE_DIR}/src/glew.c")
target_compile_definitions(pw_glew PUBLIC GLEW_STATIC GLEW_NO_GLU)
target_include_directories(pw_glew SYSTEM PUBLIC "${PW_GLEW_SOURCE_DIR}/include")
target_link_libraries(pw_glew PUBLIC opengl32)

# Plug-ins and test programs share one folder: a host loads plug-ins by file
# name from its plug-in folder, and the tests do the same.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
