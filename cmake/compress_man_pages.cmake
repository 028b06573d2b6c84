# Run by cpack after the files are staged: compresses the staged manual
# pages the way Debian keeps them (gzip -9, no name or time stamp inside).
find_program(gzip_program gzip REQUIRED)
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${gzip_program} -9n ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
