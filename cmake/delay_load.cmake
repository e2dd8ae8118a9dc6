# A system library the program calls only on a rare command, linked for delayed loading: the
# loader maps it at the first call into it rather than at start-up, as the linker's delay-load
# option does on Windows. The calls are written as plain calls; MinGW-w64's own helper binds each
# one at its first use. The import library is made from the functions named here, the ones the
# program calls in that library.
#
#   tintorel_delay_load(shell32 SHELL32.dll ShellExecuteW)
# makes the imported target shell32_delayed, to link in place of shell32.
find_program(TINTOREL_DLLTOOL NAMES ${CMAKE_CXX_COMPILER_TARGET}-dlltool x86_64-w64-mingw32-dlltool dlltool REQUIRED)

function(tintorel_delay_load name dll)
    set(definition ${CMAKE_BINARY_DIR}/delay_load/${name}.def)
    set(library ${CMAKE_BINARY_DIR}/delay_load/lib${name}_delayed.a)
    list(JOIN ARGN "\n" exports)
    file(CONFIGURE OUTPUT ${definition} CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n" @ONLY)
    add_custom_command(OUTPUT ${library}
        COMMAND ${TINTOREL_DLLTOOL} --input-def ${definition} --dllname ${dll} --output-delaylib ${library}
        DEPENDS ${definition}
        COMMENT "Delay-load import library for ${dll}")
    add_custom_target(${name}_delayed_library DEPENDS ${library})
    add_library(${name}_delayed STATIC IMPORTED GLOBAL)
    set_target_properties(${name}_delayed PROPERTIES IMPORTED_LOCATION ${library})
    add_dependencies(${name}_delayed ${name}_delayed_library)
endfunction()
