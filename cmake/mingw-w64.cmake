# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which Qt 6 and GoogleTest
# need). The whole tool, against Qt for Windows built by scripts/build-qt-windows.sh:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQT_HOST_PATH=/usr
# or only the plain C++ cores with -DQARVEX_CORE_ONLY=ON. Libraries, headers and packages are looked for
# only in that Qt (QARVEX_QT_WINDOWS, default ~/.cache/qarvex/qt6.4.2-mingw) and in MinGW's own tree, never
# among the host's (whose xcb or Qt a cross build would otherwise pick up); programs (moc, lupdate) are the
# host's. Everything links the MinGW C++ run-time as the Qt DLLs do, shared (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll), so one process holds one run-time; scripts/test-windows.sh puts
# those DLLs on Wine's path, and the setup program installs them beside qarvex.exe. ctest runs each test
# through CMAKE_CROSSCOMPILING_EMULATOR (wine when found).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QARVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QARVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QARVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QARVEX_MINGW_TRIPLE}-windres)

if(NOT QARVEX_QT_WINDOWS)
    if(DEFINED ENV{QARVEX_QT_WINDOWS})
        set(QARVEX_QT_WINDOWS "$ENV{QARVEX_QT_WINDOWS}")
    else()
        set(QARVEX_QT_WINDOWS "$ENV{HOME}/.cache/qarvex/qt6.4.2-mingw")
    endif()
endif()
# The checks CMake compiles (try_compile) read this file again; they get the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QARVEX_QT_WINDOWS)

set(CMAKE_FIND_ROOT_PATH ${QARVEX_QT_WINDOWS} /usr/${QARVEX_MINGW_TRIPLE})
list(APPEND CMAKE_PREFIX_PATH ${QARVEX_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config, a host program, reads only the .pc files of those two trees.
set(ENV{PKG_CONFIG_LIBDIR} "${QARVEX_QT_WINDOWS}/lib/pkgconfig:/usr/${QARVEX_MINGW_TRIPLE}/lib/pkgconfig")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(QARVEX_WINE wine)
    if(QARVEX_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${QARVEX_WINE})
    endif()
endif()
