# The cross build for Windows with MinGW-w64, included by each target's toolchain file after
# it sets VELTRINE_MINGW_TRIPLET. The compilers are the POSIX-threads variant, which
# GoogleTest needs; test programs run under Wine.
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${VELTRINE_MINGW_TRIPLET}")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VELTRINE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRINE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTRINE_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VELTRINE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages too, or the Linux GoogleTest package would be taken for the Windows one.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec.sh)
