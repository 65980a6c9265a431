# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 g++ (the POSIX threads flavour,
# which has std::thread), linked statically so that the programs need no DLL of the
# toolchain's. Programs that the tests run go through Wine when it is installed, in a prefix
# of the build's own, so that a run never touches the user's own ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Wine prefix, one per build directory, is made in the system's temporary directory, not
# in the build directory: its drive Z: is a link to the root of the file system, which
# whatever walks the source tree would follow (cargo does, listing the crate's files).
find_program(MORVEL_WINE wine)
if(MORVEL_WINE)
  if(DEFINED ENV{TMPDIR})
    set(temporary $ENV{TMPDIR})
  else()
    set(temporary /tmp)
  endif()
  string(MD5 build_key "${CMAKE_BINARY_DIR}")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh
                                    ${temporary}/morvel-wine-${build_key})
endif()
