# Bitmap mode and the 8-bit palette under Wine. Included from tests/CMakeLists.txt in the
# Windows builds.

# The pieces of the path called directly; its 8-bit cases run again on a screen of that
# depth, with a prefix of their own.
veltrine_gtest(bitmap_path_test win32/bitmap_path_test.cpp win32/message_box_watch.cpp
               LIBS veltrine_saver)
set_tests_properties(bitmap_path_test PROPERTIES TIMEOUT 120)
add_test(NAME bitmap_path_8bit
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/eight_bit_screen.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-8bit
                 $<TARGET_FILE:bitmap_path_test> --gtest_filter=EightBit*)
set_tests_properties(bitmap_path_8bit PROPERTIES TIMEOUT 180)
