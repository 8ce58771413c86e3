# Debian's hardening for every native program of the release builds (Release, RelWithDebInfo,
# MinSizeRel): fortified libc calls, stack protector, stack clash protection, control-flow
# protection, full RELRO with immediate binding, and position-independent executables.
# The flags come from dpkg-buildflags (with every hardening feature on) where it exists; what
# it leaves out of that list, as Debian 12's leaves out stack clash and control-flow
# protection, and everything on a machine without it, is added here when the compiler takes
# it. _FORTIFY_SOURCE is raised to 3 where the compiler and C library know that level.
# The sanitizer build does without: its runtime replaces the very functions that fortifying
# checks.
# VELTRINE_HARDENED says whether this build's programs get it, for the package's test.
set(VELTRINE_HARDENED OFF)
if(VELTRINE_WINDOWS OR VELTRINE_SANITIZE)
  return()
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(VELTRINE_HARDENED ON)
endif()
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(hardening_compile)
set(hardening_link)
find_program(VELTRINE_DPKG_BUILDFLAGS dpkg-buildflags)
if(VELTRINE_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${VELTRINE_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses optimisation and debug information.
    list(FILTER flags EXCLUDE REGEX "^-(O|g)")
    if(kind STREQUAL LDFLAGS)
      list(APPEND hardening_link ${flags})
    else()
      list(APPEND hardening_compile ${flags})
    endif()
  endforeach()
endif()

# The fortify level: 3 where both compiler and C library know it, else the one given, else 2.
check_cxx_source_compiles([=[
#include <cstddef>
#if !defined(__GLIBC__) || __GLIBC__ < 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ < 34)
#error "no _FORTIFY_SOURCE=3 in this C library"
#endif
int main() {
    char b[8];
    return static_cast<int>(__builtin_dynamic_object_size(b, 0));
}
]=] VELTRINE_FORTIFY_3)
set(given ${hardening_compile})
list(FILTER given INCLUDE REGEX "^-D_FORTIFY_SOURCE=")
if(VELTRINE_FORTIFY_3)
  list(FILTER hardening_compile EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
  list(APPEND hardening_compile -D_FORTIFY_SOURCE=3)
elseif(NOT given)
  list(APPEND hardening_compile -D_FORTIFY_SOURCE=2)
endif()

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  if(NOT flag IN_LIST hardening_compile)
    string(MAKE_C_IDENTIFIER "VELTRINE_CXX${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      list(APPEND hardening_compile ${flag})
    endif()
  endif()
endforeach()
foreach(flag -Wl,-z,relro -Wl,-z,now)
  if(NOT flag IN_LIST hardening_link)
    string(MAKE_C_IDENTIFIER "VELTRINE_LD${flag}" supported)
    check_linker_flag(CXX ${flag} ${supported})
    if(${supported})
      list(APPEND hardening_link ${flag})
    endif()
  endif()
endforeach()

list(JOIN hardening_compile " " shown_compile)
list(JOIN hardening_link " " shown_link)
message(STATUS "Hardening of the release builds: ${shown_compile} ${shown_link}")
set(release_configs Release,RelWithDebInfo,MinSizeRel)
foreach(flag IN LISTS hardening_compile)
  add_compile_options("$<$<CONFIG:${release_configs}>:${flag}>")
endforeach()
foreach(flag IN LISTS hardening_link)
  add_link_options("$<$<CONFIG:${release_configs}>:${flag}>")
endforeach()
