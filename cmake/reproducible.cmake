# Two builds of the same sources give the same Windows modules, byte for byte: no link time
# stamp in the PE header, and neither the source nor the build folder in anything the
# compiler writes down (file names of assertions, debug information).
if(VELTRINE_WINDOWS)
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
  add_link_options(-Wl,--no-insert-timestamp)
endif()
