# Run by cpack after the files of the packages are staged: makes them what
# Debian expects.
#
# The programs lose their debugging symbols and the compiler's .comment
# section, as Debian strips them; the stored defaults lie in a note section
# of their own, which stripping keeps.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_TESSEL_STRIP} --remove-section=.comment --strip-unneeded
                            "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# Manual pages and changelogs are kept compressed (gzip -9, no name or time
# stamp inside).
find_program(gzip_program gzip REQUIRED)
set(compressed ${staged})
list(FILTER compressed INCLUDE REGEX "/share/(man/man[1-9]/[^/]+\\.[1-9]|doc/[^/]+/changelog\\.Debian)$")
foreach(file IN LISTS compressed)
  execute_process(COMMAND ${gzip_program} -9n "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
