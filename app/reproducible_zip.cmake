# Run by cpack once it has made the release ZIP (CPACK_POST_BUILD_SCRIPTS), before it copies the ZIP
# out. cpack adds the files in the order the file system lists them, dated by their own times, and
# a ZIP's dates are in local time: two builds of one commit would give two different ZIPs. The ZIP is
# written again from cpack's staging folder with its entries in the order of their names, each dated
# at the time of the commit (SOURCE_DATE_EPOCH when set), in UTC. The entries still carry the user
# and group numbers of the files' owner, which CMake gives no way to choose before 4.3: the same ZIP
# comes from builds by the same user.
# Reads CPACK_PACKAGE_FILES, CPACK_TEMPORARY_DIRECTORY and, from app/CMakeLists.txt,
# CPACK_TINTOREL_SOURCE_DIR and CPACK_TINTOREL_CMAKE.

set(epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(epoch_origin "SOURCE_DATE_EPOCH")
elseif(EXISTS "${CPACK_TINTOREL_SOURCE_DIR}/.git")
    find_program(TINTOREL_GIT git)
    if(TINTOREL_GIT)
        execute_process(COMMAND "${TINTOREL_GIT}" -C "${CPACK_TINTOREL_SOURCE_DIR}" log -1 --format=%ct
            RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT status EQUAL 0)
            message(WARNING "git could not give the commit's time (exit ${status}): ${errors}")
            set(epoch "")
        endif()
        set(epoch_origin "the commit's time")
    endif()
endif()
if(epoch STREQUAL "")
    message(WARNING "Neither SOURCE_DATE_EPOCH nor the commit's time is known: the ZIP's entries keep "
        "the times of their files, and another build will not give the same ZIP.")
    set(date_environment --unset=SOURCE_DATE_EPOCH)
elseif(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${epoch_origin} is '${epoch}', wanted seconds since 1970")
else()
    set(date_environment SOURCE_DATE_EPOCH=${epoch})
endif()

foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    if(NOT zip MATCHES "\\.zip$")
        continue()
    endif()
    # The staging folder holds the ZIP's top folder; the entries are named from where it lies.
    get_filename_component(staged "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${staged}" "${CPACK_TEMPORARY_DIRECTORY}/*")
    if(NOT entries)
        message(FATAL_ERROR "nothing to put in ${zip}: ${CPACK_TEMPORARY_DIRECTORY} is empty")
    endif()
    list(SORT entries)
    execute_process(
        COMMAND "${CPACK_TINTOREL_CMAKE}" -E env TZ=UTC0 ${date_environment}
            "${CPACK_TINTOREL_CMAKE}" -E tar cf "${zip}.sorted" --format=zip -- ${entries}
        WORKING_DIRECTORY "${staged}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "writing ${zip} again exited with ${status}, wanted 0:\n${output}")
    endif()
    file(RENAME "${zip}.sorted" "${zip}")
endforeach()
