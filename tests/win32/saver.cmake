# The saver window procedure, the screen saver library layer and the module itself, under
# Wine. Included from tests/CMakeLists.txt in the Windows builds.
veltrine_gtest(saver_window_test win32/saver_window_test.cpp win32/import_hook.cpp
               win32/settings_key.cpp LIBS veltrine_saver)
