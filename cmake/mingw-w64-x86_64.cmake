# Cross-builds the Windows program and its tests with Debian's mingw-w64 (posix threads):
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# Test programs run under Wine, in a prefix of their own inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOBALIST_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOBALIST_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOBALIST_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KOBALIST_MINGW_TRIPLET}-windres)

# Libraries and headers for the target only; the build's own programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KOBALIST_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links statically, so no runtime DLL has to travel beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs each test program through Wine, in the build folder's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine/wine-run;${CMAKE_BINARY_DIR}/wine")
