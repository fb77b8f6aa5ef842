# SPDX-License-Identifier: MIT
# penumbrix_soname(VAR LIBRARY LIBDIR): the name under which the program opens LIBRARY (e.g.
# "heif") at run time, read from the library that pkg-config found in LIBDIR, so that a library
# loaded on demand is the same one the build compiled against.
function(penumbrix_soname var library libdir)
    find_file(_library_file lib${library}.so PATHS ${libdir} NO_DEFAULT_PATH NO_CACHE)
    if(NOT _library_file)
        message(FATAL_ERROR "lib${library}.so is not in ${libdir}")
    endif()
    if(NOT CMAKE_READELF)
        find_program(CMAKE_READELF readelf REQUIRED)
    endif()
    execute_process(COMMAND ${CMAKE_READELF} -d ${_library_file}
        OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0 OR NOT _dynamic MATCHES "Library soname: \\[([^]]+)\\]")
        message(FATAL_ERROR "no soname in ${_library_file}")
    endif()
    set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
