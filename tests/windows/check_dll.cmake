# cmake -DOBJDUMP=<objdump> -DDLL=<file> -DEXPORTS=<name,name,...> [-DALSO_IMPORTS=<dll,...>] -P check_dll.cmake
# Fails unless the DLL (or program) is x64, exports exactly EXPORTS by name
# (none when it is empty), and imports nothing but DLLs every Windows system
# has (no compiler runtime beside it): the usual five and ALSO_IMPORTS.
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll user32.dll gdi32.dll opengl32.dll msvcrt.dll)
string(REPLACE "," ";" also "${ALSO_IMPORTS}")
list(APPEND system_dlls ${also})

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed (${rc})")
endif()
set(problems "")
if(NOT dump MATCHES "file format pei-x86-64")
    string(APPEND problems "\n  not an x64 PE image")
endif()

# Export name table lines read "\t[   0] plugMain".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)*)" table "${dump}")
string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] ([^\n]+)\n" "\\1;" exported "${CMAKE_MATCH_1}")
list(REMOVE_ITEM exported "")
list(SORT exported)
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)
if(NOT exported STREQUAL expected)
    string(APPEND problems "\n  exports '${exported}', expected '${expected}'")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
string(REPLACE "DLL Name: " "" imports "${lines}")
string(TOLOWER "${imports}" imports)
if(NOT imports)
    string(APPEND problems "\n  no import table found")
endif()
foreach(dll IN LISTS imports)
    if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-crt-")
        string(APPEND problems "\n  imports ${dll}, which is not a system DLL")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "${DLL}:${problems}")
endif()
message(STATUS "${DLL}: exports ${exported}; imports ${imports}")
