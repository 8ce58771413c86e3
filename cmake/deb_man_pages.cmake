# Run by cpack between installing into its staging folder and packing it: Debian ships
# manual pages compressed, with gzip -9n (no file name, no time stamp).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[0-9]"
     "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man*/*.[0-9]x")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
