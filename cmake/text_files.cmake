# Helpers of the build's text scripts (run with cmake -P).

# pw_read_files(<out> <files separated by |>): the files' contents, in order.
function(pw_read_files out joined)
    string(REPLACE "|" ";" files "${joined}")
    set(text "")
    foreach(f IN LISTS files)
        file(READ "${f}" part)
        string(APPEND text "${part}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# pw_write_if_changed(<path> <content>): writes only a changed content, so
# nothing that depends on the file rebuilds for nothing.
function(pw_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()
