# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which GoogleTest needs):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQARVEX_CORE_ONLY=ON
# The programs are linked statically, so they run under Wine (or on Windows) without the MinGW run-time
# DLLs beside them; ctest runs each test through CMAKE_CROSSCOMPILING_EMULATOR (wine when found).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QARVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QARVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QARVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QARVEX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QARVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(QARVEX_WINE wine)
    if(QARVEX_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${QARVEX_WINE})
    endif()
endif()
