# Delay-loaded imports (Windows builds).
#
# A setup runs elevated from a download folder, and its uninstaller from the
# install folder, beside files anybody may have put there. Windows looks for
# a library a program imports in the program's folder first, before the
# program's first line runs, unless it is one of the system's known
# libraries; and a system library it loads for the program may itself
# import one that is not (Wine's user32 imports version.dll). So the
# programs import only kernel32, ntdll, msvcrt and advapi32 (which bring no
# other library) at start, and every other library delay-loaded: loaded by
# name at the first call, after the program has told Windows to load
# libraries from the system folder alone
# (Modules::LoadLibrariesFromSystemFolderOnly), which holds for what those
# libraries import in turn.
#
#   zor_delay_import(<name> <dll>)  makes the interface target
#   zor_delay_<name>, linked instead of <name>: a delay-load import library
#   made by dlltool from the functions of the toolchain's own lib<name>.a.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  # The 32-bit linker drops the code of an import library's member that is
  # reached only through its __imp_ pointer, which is how a function
  # declared dllimport is called. For a delay-loaded function that code is
  # where its pointer starts (the half of the thunk that loads the library),
  # so the first call would jump to 0. Declared without dllimport, the
  # functions are called through their thunks, which keeps them; each
  # program's map (maps/<target>.map) lets a test see that none was dropped.
  add_compile_definitions(DECLSPEC_IMPORT=)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/maps)
  add_link_options("LINKER:-Map=${CMAKE_BINARY_DIR}/maps/$<TARGET_PROPERTY:NAME>.map")
endif()

find_program(ZOR_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool dlltool REQUIRED)
find_program(ZOR_NM NAMES ${TOOLCHAIN_PREFIX}-nm nm REQUIRED)

function(zor_delay_import name dll)
  find_library(_implib_${name} NAMES lib${name}.a ${name} REQUIRED)
  set(_dir ${CMAKE_BINARY_DIR}/delay)
  set(_lib ${_dir}/lib${name}_delay.a)
  execute_process(COMMAND ${ZOR_NM} ${_implib_${name}} OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${_implib_${name}}")
  endif()
  # Every function (a code thunk, "T name"); the 32-bit names carry a
  # leading underscore and their stdcall decoration, which dlltool's
  # --kill-at keeps out of the names looked up in the library.
  string(REGEX MATCHALL "[0-9a-fA-F]+ T [^\n]+" _thunks "${_symbols}")
  set(_def "LIBRARY ${dll}\nEXPORTS\n")
  foreach(_thunk ${_thunks})
    string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" _fn "${_thunk}")
    if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
      string(REGEX REPLACE "^_" "" _fn "${_fn}")
    endif()
    string(APPEND _def "${_fn}\n")
  endforeach()
  file(MAKE_DIRECTORY ${_dir})
  file(CONFIGURE OUTPUT ${_dir}/${name}.def CONTENT "${_def}")
  set(_kill "")
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_kill --kill-at)
  endif()
  add_custom_command(
    OUTPUT ${_lib}
    COMMAND ${ZOR_DLLTOOL} --input-def ${_dir}/${name}.def --dllname ${dll} ${_kill} --output-delaylib ${_lib}
    DEPENDS ${_dir}/${name}.def
    COMMENT "Delay-load library for ${dll}"
    VERBATIM)
  add_custom_target(zor_delay_${name}_lib DEPENDS ${_lib})
  add_library(zor_delay_${name} INTERFACE)
  add_dependencies(zor_delay_${name} zor_delay_${name}_lib)
  target_link_libraries(zor_delay_${name} INTERFACE ${_lib})
endfunction()

foreach(_name version comctl32 user32 gdi32 shell32 ole32 comdlg32)
  zor_delay_import(${_name} ${_name}.dll)
endforeach()
