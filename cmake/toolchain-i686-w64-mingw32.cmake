# Cross build of the 32-bit Windows program with mingw-w64 on Linux:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The posix thread model gives the whole C++ threading library (std::thread,
# std::mutex); with static linking its runtime ends up inside each executable.
set(TESSARIL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARIL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARIL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARIL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TESSARIL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TESSARIL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the mingw-w64 tree only, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARIL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating point in SSE2 registers, as on x86-64: the x87 unit's extended
# precision would round some values differently from the Linux build (the
# dimming layer's alpha, 0.7 * 255, among them). Every CPU that runs a
# supported Windows has SSE2; with it GCC realigns the stack where Windows
# calls back into the program with only 4-byte alignment.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Cross-built test programs run under Wine, in the build tree's own prefix
# (scripts/test-windows.sh creates it before the tests are listed) and
# without Wine's diagnostics in their output.
find_program(TESSARIL_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all ${TESSARIL_WINE})

# The executables need nothing but DLLs every Windows has: the compiler's own
# runtime (libgcc, libstdc++, winpthread) is linked in, and so is libssp, the
# runtime of the stack protector and of the fortified calls, which the driver
# adds only when it sees the flag at link time. ASLR and DEP are asked for
# explicitly; --dynamicbase also keeps the relocation section that ASLR needs.
set(TESSARIL_WIN_LINK_FLAGS "-static -fstack-protector-strong -Wl,--dynamicbase,--nxcompat")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${TESSARIL_WIN_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${TESSARIL_WIN_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${TESSARIL_WIN_LINK_FLAGS}")
