# Makes the release ZIP with cpack in a folder of its own and checks what someone who unpacks it
# gets: one folder named after the release, holding the program, its help page beside it and the
# licence, each the very file that was built or written, and nothing else.
# Run with -D CPACK, CPACK_CONFIG, WORK_DIR, PACKAGE (the folder's name), PROGRAM, HELP_PAGE and
# LICENSE_FILE.

set(failures "")
macro(fail text)
    string(APPEND failures "FAIL: ${text}\n")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -B "${WORK_DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack exited with ${status}, wanted 0:\n${output}")
endif()

file(GLOB zips RELATIVE "${WORK_DIR}" "${WORK_DIR}/*.zip")
if(NOT zips STREQUAL "${PACKAGE}.zip")
    message(FATAL_ERROR "cpack made '${zips}', wanted '${PACKAGE}.zip'")
endif()
set(zip "${WORK_DIR}/${PACKAGE}.zip")

# Every entry lies in the one top folder, in the order of their names (as the same commit must give
# the same ZIP, whatever order the file system lists them in); a folder's own entry, if the archiver
# writes one, is not a file.
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar tf "${zip}"
    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing ${zip} exited with ${status}, wanted 0: ${errors}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "${PACKAGE}/")
set(wanted "${PACKAGE}/LICENSE;${PACKAGE}/Tintorel.exe;${PACKAGE}/Tintorel.html")
if(NOT entries STREQUAL wanted)
    fail("the ZIP holds '${entries}', wanted '${wanted}'")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${zip}" WORKING_DIRECTORY "${WORK_DIR}/unpacked"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "unpacking ${zip} exited with ${status}, wanted 0: ${errors}")
endif()
foreach(pair IN ITEMS "Tintorel.exe|${PROGRAM}" "Tintorel.html|${HELP_PAGE}" "LICENSE|${LICENSE_FILE}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    set(unpacked "${WORK_DIR}/unpacked/${PACKAGE}/${name}")
    if(NOT EXISTS "${unpacked}")
        fail("${PACKAGE}/${name} did not unpack")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${unpacked}" "${source}" RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
        file(SIZE "${unpacked}" got)
        file(SIZE "${source}" want)
        fail("${PACKAGE}/${name} (${got} bytes) differs from ${source} (${want} bytes)")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${PACKAGE}.zip: ${entries}")
