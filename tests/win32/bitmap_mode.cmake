# Bitmap mode, its pixel formats and the 8-bit palette under Wine. Included from
# tests/CMakeLists.txt in the Windows builds.

# The pieces, called directly. The cases for an 8-bit screen run again on a screen of that
# depth, with a prefix of their own.
veltrine_gtest(pixel_format_test win32/pixel_format_test.cpp win32/gdi_fixtures.cpp
               LIBS veltrine_saver_program)
veltrine_gtest(bitmap_path_test win32/bitmap_path_test.cpp win32/gdi_fixtures.cpp
               win32/message_box_watch.cpp win32/gdi_facts.cpp win32/import_hook.cpp
               LIBS veltrine_saver_program)
set_tests_properties(bitmap_path_test PROPERTIES TIMEOUT 120)
add_test(NAME bitmap_path_8bit
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/eight_bit_screen.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-8bit
                 $<TARGET_FILE:bitmap_path_test> --gtest_filter=EightBit*)
set_tests_properties(bitmap_path_8bit PROPERTIES TIMEOUT 180)
veltrine_gtest(palette_test win32/palette_test.cpp win32/gdi_fixtures.cpp win32/gdi_facts.cpp
               win32/import_hook.cpp
               LIBS veltrine_saver_program)
add_test(NAME palette_8bit
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/eight_bit_screen.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-8bit
                 $<TARGET_FILE:palette_test> --gtest_filter=PaletteTest.MessagesSelectAndMap*)
set_tests_properties(palette_8bit PROPERTIES TIMEOUT 180)

# ScreenSaverProc in bitmap mode; its 8-bit case runs on the 8-bit screen.
veltrine_gtest(bitmap_mode_test win32/bitmap_mode_test.cpp win32/message_box_watch.cpp
               win32/gdi_facts.cpp
               win32/import_hook.cpp win32/settings_key.cpp LIBS veltrine_saver_program)
set_tests_properties(bitmap_mode_test PROPERTIES TIMEOUT 120)
add_test(NAME bitmap_mode_8bit
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/eight_bit_screen.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-8bit
                 $<TARGET_FILE:bitmap_mode_test> --gtest_filter=BitmapMode.*)
set_tests_properties(bitmap_mode_8bit PROPERTIES TIMEOUT 180)

# The module itself in bitmap mode, looked at with screenshots.
add_test(NAME bitmap_mode_screen
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/bitmap_mode_screen.sh
                 $<TARGET_FILE:VeltrineW32> ${CMAKE_CURRENT_BINARY_DIR}/bitmap_mode_screen
                 ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-8bit)
set_tests_properties(bitmap_mode_screen PROPERTIES TIMEOUT 240)

# The preview in bitmap mode inside another process's window, looked at on the screen.
add_test(NAME preview_screen
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/preview_screen.sh
                 $<TARGET_FILE:VeltrineW32> $<TARGET_FILE:preview-host>
                 ${CMAKE_CURRENT_BINARY_DIR}/preview_screen)
set_tests_properties(preview_screen PROPERTIES TIMEOUT 120)
