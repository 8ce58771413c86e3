# The release's packages. CHANGELOG.md's newest release must be this version, of the
# release date, since the packages' version and notes come from it. Then the Debian package
# of the Linux program: `cmake --build BUILD --target package` (cpack in the build folder)
# writes veltrine_<version>_<architecture>.deb into BUILD/package, the path that VELTRINE_DEB
# holds. It installs the component `veltrine` into Debian's XScreenSaver folders, with the
# dependencies that dpkg-shlibdeps finds for the program.
set(VELTRINE_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(changelog_tool ${PROJECT_SOURCE_DIR}/scripts/changelog.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELTRINE_CHANGELOG} ${changelog_tool})
execute_process(COMMAND bash ${changelog_tool} latest ${VELTRINE_CHANGELOG}
                OUTPUT_VARIABLE changelog_latest OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE changelog_error RESULT_VARIABLE changelog_failed)
if(changelog_failed)
  message(FATAL_ERROR "CHANGELOG.md cannot be read for the packages: ${changelog_error}")
endif()
if(NOT changelog_latest STREQUAL "${PROJECT_VERSION} ${VELTRINE_RELEASE_DATE}")
  message(FATAL_ERROR "CHANGELOG.md's newest release is '${changelog_latest}', but CMakeLists.txt "
          "says ${PROJECT_VERSION} of ${VELTRINE_RELEASE_DATE}: give the release its section "
          "(the Unreleased one, renamed) or correct the version and date")
endif()
if(VELTRINE_WINDOWS)
  return()
endif()
include(GNUInstallDirs)
find_program(VELTRINE_DPKG dpkg)
if(NOT VELTRINE_DPKG)
  message(STATUS "No dpkg: no Debian package")
  return()
endif()
execute_process(COMMAND ${VELTRINE_DPKG} --print-architecture
                OUTPUT_VARIABLE VELTRINE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)

# Set it when configuring, e.g. -DVELTRINE_PACKAGE_MAINTAINER="Name <name@example.org>".
set(VELTRINE_PACKAGE_MAINTAINER "VeltrineW32 developers <veltrine@example.org>"
    CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

# Debian wants the licence as copyright and a change log, both under the package's name;
# README.Debian says what the package leaves to the user. The change log is CHANGELOG.md's
# releases in Debian's form, each entry signed by the maintainer on its release's date.
set(debian_docs ${CMAKE_BINARY_DIR}/debian-docs)
file(MAKE_DIRECTORY ${debian_docs})
execute_process(COMMAND bash ${changelog_tool} debian ${VELTRINE_CHANGELOG} veltrine
                        "${VELTRINE_PACKAGE_MAINTAINER}"
                OUTPUT_FILE ${debian_docs}/changelog RESULT_VARIABLE changelog_failed)
if(changelog_failed)
  message(FATAL_ERROR "The Debian change log could not be made from CHANGELOG.md")
endif()
execute_process(COMMAND gzip -9nc ${debian_docs}/changelog OUTPUT_FILE ${debian_docs}/changelog.gz)
install(FILES ${debian_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/x11/README.Debian
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltrine COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltrine
        RENAME copyright COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELTRINE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL spiral of coloured squares for XScreenSaver")
# Debian shows the description as it is written: lines below 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
A chain of small coloured squares circles an axis; a small deterministic graph
of integer signals sways, coils, stretches and recolours it, and switches
between its patterns after random numbers of frames.

veltrine is the Linux edition of the Windows screen saver VeltrineW32. It runs
as a program of XScreenSaver, in its settings and on the screen, or in a window
of its own; on Wayland compositors it covers every output, started after idle
time by its own veltrine-idle (GNOME, KDE Plasma, sway) or by swayidle.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VELTRINE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xscreensaver)
set(CPACK_DEBIAN_FILE_NAME "veltrine_${PROJECT_VERSION}_${VELTRINE_DEB_ARCH}.deb")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};veltrine;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_man_pages.cmake)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
set(VELTRINE_DEB ${CPACK_PACKAGE_DIRECTORY}/${CPACK_DEBIAN_FILE_NAME})
