# Writes OUTPUT, a header with the tool's VERSION and the commit of
# SOURCE_DIR it is built from ("-modified" when the work tree differs from
# it; "unknown" outside a git checkout). Leaves the file untouched when its
# text would not change, so nothing recompiles for nothing.
set(_id unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _failed)
  if(NOT _failed AND _commit)
    set(_id ${_commit})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE _changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_changes)
      set(_id ${_id}-modified)
    endif()
  endif()
endif()
set(_text "// Made by cmake/build_id.cmake at build time.\n#define ZORPACK_VERSION \"${VERSION}\"\n#define ZORPACK_BUILD_ID \"${_id}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} _old)
endif()
if(NOT "${_old}" STREQUAL "${_text}")
  file(WRITE ${OUTPUT} "${_text}")
endif()
