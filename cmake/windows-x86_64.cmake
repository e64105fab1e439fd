# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the
# POSIX thread model, which std::thread needs). scripts/build windows and
# scripts/setup pass this file; the programs built run under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(STAHL_CROSS x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STAHL_CROSS}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STAHL_CROSS}-g++-posix)
set(CMAKE_RC_COMPILER ${STAHL_CROSS}-windres)
set(CMAKE_AR ${STAHL_CROSS}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${STAHL_CROSS}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come only from the cross prefixes; programs run at
# build time are the machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${STAHL_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time (libgcc, libstdc++, winpthread) is linked into
# each program, so the only library one needs beside it is SDL's (its import
# library is named by its full path, which -static leaves alone).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
