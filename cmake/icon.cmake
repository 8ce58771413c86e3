# The program's icon, made at build time by scripts/make-icon.sh: its large pictures are a
# frame of veltrine-render, its small ones are drawn for their size. VELTRINE_ICON names the
# file (VELTRINE_FAVICON the web page's smaller one), the target veltrine_icon makes them. A
# Windows build cannot run its own tools, so it first builds veltrine-render for the machine
# it runs on, in host-tools/ inside the build, from the same sources.
set(VELTRINE_ICON ${CMAKE_BINARY_DIR}/icon/VeltrineW32.ico)
set(VELTRINE_FAVICON ${CMAKE_BINARY_DIR}/icon/favicon.ico)
if(VELTRINE_WINDOWS)
  include(ExternalProject)
  set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
  set(icon_render ${host_tools}/tools/veltrine-render)
  ExternalProject_Add(veltrine_host_render
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVELTRINE_TESTS=OFF -DVELTRINE_BENCH=OFF
               -DVELTRINE_WERROR=${VELTRINE_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools} --target veltrine-render
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${icon_render}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
  set(icon_render_target veltrine_host_render)
else()
  set(icon_render $<TARGET_FILE:veltrine-render>)
  set(icon_render_target veltrine-render)
endif()
add_custom_command(
  OUTPUT ${VELTRINE_ICON} ${VELTRINE_FAVICON}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-icon.sh ${icon_render} ${CMAKE_BINARY_DIR}/icon
  DEPENDS ${icon_render_target} ${icon_render} ${PROJECT_SOURCE_DIR}/scripts/make-icon.sh
  COMMENT "Making the icon from a frame of veltrine-render"
  VERBATIM)
add_custom_target(veltrine_icon ALL DEPENDS ${VELTRINE_ICON} ${VELTRINE_FAVICON})
