# The project's version, set once by project(VERSION ...), handed to the programs as the
# generated header veltrine_version.h (link the target veltrine_version to include it). The
# same header gives the Windows resources and the installer the version's parts and the
# copyright holder, taken from the licence's "Copyright" line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VELTRINE_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT VELTRINE_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line that begins with \"Copyright \"")
endif()
# The holder: the copyright line after its sign and years.
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?[0-9, -]+ " "" VELTRINE_COPYRIGHT_HOLDER
       "${VELTRINE_COPYRIGHT}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/veltrine_version.h
     CONTENT "// Generated from the project's version in CMakeLists.txt and from LICENSE; do not edit.
#pragma once
#define VELTRINE_VERSION \"@PROJECT_VERSION@\"
#define VELTRINE_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define VELTRINE_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define VELTRINE_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define VELTRINE_COPYRIGHT \"@VELTRINE_COPYRIGHT@\"
#define VELTRINE_COPYRIGHT_HOLDER \"@VELTRINE_COPYRIGHT_HOLDER@\"
"
     @ONLY)
add_library(veltrine_version INTERFACE)
target_include_directories(veltrine_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
