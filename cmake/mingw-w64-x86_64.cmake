# Cross-compiles Tinselkin (and the libraries it needs) for 64-bit Windows with Debian's
# MinGW-w64 compilers, the posix thread model ones (std::thread and friends work with them).
#
#   scripts/windows_deps.sh build-windows/deps
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The libraries come from TK_WIN_DEPS, the prefix scripts/windows_deps.sh fills; libraries,
# headers, CMake packages and pkg-config files are looked for there and in the compiler's own
# Windows sysroot, never among the Linux ones of this machine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TK_WIN_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TK_WIN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TK_WIN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TK_WIN_TRIPLET}-windres)
# Try-compiles and the nested library builds see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TK_WIN_DEPS)

if(NOT TK_WIN_DEPS)
  if(DEFINED ENV{TK_WIN_DEPS} AND NOT "$ENV{TK_WIN_DEPS}" STREQUAL "")
    set(TK_WIN_DEPS "$ENV{TK_WIN_DEPS}")
  else()
    set(TK_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps")
  endif()
endif()
get_filename_component(TK_WIN_DEPS "${TK_WIN_DEPS}" ABSOLUTE)
set(TK_WIN_DEPS "${TK_WIN_DEPS}" CACHE PATH "Prefix holding the Windows builds of the libraries")
# Children (try-compiles, pkg-config runs) inherit the environment, so the prefix travels there too.
set(ENV{TK_WIN_DEPS} "${TK_WIN_DEPS}")

set(CMAKE_FIND_ROOT_PATH "${TK_WIN_DEPS}" /usr/${TK_WIN_TRIPLET})
# Build tools (pkg-config, nasm, ...) are this machine's; everything linked in is Windows'.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefix's .pc files and nothing else: the Linux ones in /usr/lib and
# /usr/share would hand out Linux headers and libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${TK_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
