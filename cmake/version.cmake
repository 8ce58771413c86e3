# The project's version, set once by project(VERSION ...), handed to the programs as the
# generated header veltrine_version.h (link the target veltrine_version to include it).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/veltrine_version.h
     CONTENT "// Generated from the project's version in CMakeLists.txt; do not edit.\n#pragma once\n#define VELTRINE_VERSION \"@PROJECT_VERSION@\"\n"
     @ONLY)
add_library(veltrine_version INTERFACE)
target_include_directories(veltrine_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
