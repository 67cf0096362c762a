# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex). The one place the cross settings live: Qt's own build and the program's use it.
#
# COUNTDOWN_WINDOWS_QT, when set (a cache variable or the environment), is the cross-built Qt the
# program links against; QT_HOST_PATH is the host's Qt of the same version, whose moc, rcc and uic
# the cross build runs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

if(NOT COUNTDOWN_WINDOWS_QT AND DEFINED ENV{COUNTDOWN_WINDOWS_QT})
    set(COUNTDOWN_WINDOWS_QT "$ENV{COUNTDOWN_WINDOWS_QT}")
endif()
# try_compile projects see the toolchain file again, without the cache: hand the setting on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES COUNTDOWN_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${COUNTDOWN_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's Qt tools (Debian's qt6-base-dev-tools), the same version as the cross-built Qt.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt prefix")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt CMake packages")
