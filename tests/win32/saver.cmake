# The saver window procedure, the screen saver library layer and the module itself, under
# Wine. Included from tests/CMakeLists.txt in the Windows builds.
veltrine_gtest(saver_window_test win32/saver_window_test.cpp win32/import_hook.cpp
               win32/settings_key.cpp win32/test_deadline.cpp LIBS veltrine_saver_program)

# The saver window on several monitors, the system's monitor list replaced by the test's.
veltrine_gtest(monitors_test win32/monitors_test.cpp win32/import_hook.cpp
               win32/settings_key.cpp LIBS veltrine_saver_program)

# The render state's teardown and direct mode's pieces, with the release calls recorded.
veltrine_gtest(render_state_test win32/render_state_test.cpp win32/release_log.cpp
               win32/import_hook.cpp win32/gdi_fixtures.cpp LIBS veltrine_saver_program)
veltrine_gtest(direct_gl_test win32/direct_gl_test.cpp win32/release_log.cpp
               win32/import_hook.cpp win32/gdi_fixtures.cpp LIBS veltrine_saver_program)

# The module started with each command line, from a test program that supplies the windows;
# a preview's host may also be a process of its own, which the test ends by force.
add_executable(preview-host WIN32 win32/preview_host.cpp)
veltrine_target_defaults(preview-host)
veltrine_gtest(module_launch_test win32/module_launch_test.cpp win32/settings_key.cpp
               LIBS advapi32 version)
add_dependencies(module_launch_test VeltrineW32 preview-host)
set_tests_properties(module_launch_test PROPERTIES TIMEOUT 300
                     ENVIRONMENT "VELTRINE_SCR=$<TARGET_FILE:VeltrineW32>;VELTRINE_PREVIEW_HOST=$<TARGET_FILE:preview-host>")

# The module on the screen, looked at with screenshots and driven with real X input.
add_test(NAME saver_screen
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/saver_screen.sh
                 $<TARGET_FILE:VeltrineW32>
                 ${CMAKE_CURRENT_BINARY_DIR}/saver_screen)
set_tests_properties(saver_screen PROPERTIES TIMEOUT 300)

# The module's first frames on the screen against the off-screen renderer of the native
# build, which comes in as VELTRINE_NATIVE_BUILD.
if(VELTRINE_NATIVE_BUILD)
  add_test(NAME frames_match_render
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/frames_match_render.sh
                   $<TARGET_FILE:VeltrineW32> ${VELTRINE_NATIVE_BUILD}
                   ${CMAKE_CURRENT_BINARY_DIR}/frames_match_render)
  set_tests_properties(frames_match_render PROPERTIES TIMEOUT 120)
  # Two monitors of different sizes, one whole picture on each, in both rendering modes; on
  # a nested X server with a prefix of its own. monitor-report tells the monitors that Wine
  # shows Windows programs there.
  add_executable(monitor-report win32/monitor_report.cpp)
  veltrine_target_defaults(monitor-report)
  add_test(NAME monitors_screen
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/monitors_screen.sh
                   $<TARGET_FILE:VeltrineW32> ${VELTRINE_NATIVE_BUILD}
                   ${CMAKE_CURRENT_BINARY_DIR}/monitors_screen
                   ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-monitors
                   $<TARGET_FILE:monitor-report>)
  set_tests_properties(monitors_screen PROPERTIES TIMEOUT 240)
endif()

# The programs run from scripts, on a screen.
veltrine_test_labels(screen wine)

# Every test of a Windows build runs under Wine in the session's one prefix and on its one
# display, sharing the registry and the screen: one at a time, even under ctest -j.
get_property(veltrine_windows_tests DIRECTORY PROPERTY TESTS)
set_tests_properties(${veltrine_windows_tests} PROPERTIES RESOURCE_LOCK wine_session)
# Wine without a display fails a test with little or nothing to read, so those on the
# session's display wait for a check that says plainly when there is none. These make screens
# of their own.
set(veltrine_own_screens bitmap_path_8bit palette_8bit bitmap_mode_8bit monitors_screen)
foreach(t IN LISTS veltrine_windows_tests)
  get_test_property(${t} LABELS labels)
  if("wine" IN_LIST labels AND NOT t IN_LIST veltrine_own_screens)
    set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED session_display)
  endif()
endforeach()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(veltrine_windows_build win32)
else()
  set(veltrine_windows_build win64)
endif()
add_test(NAME session_display
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/session_display.sh ${veltrine_windows_build})
set_tests_properties(session_display PROPERTIES FIXTURES_SETUP session_display TIMEOUT 30 LABELS wine)
