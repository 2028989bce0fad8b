# Shared part of the mingw-w64 toolchain files: the posix-thread compilers (std::thread needs
# them), the binutils of the same prefix, and nothing searched on the build machine.
set(CMAKE_C_COMPILER ${KV5_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV5_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KV5_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KV5_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Makes the import libraries of kv5.dll.
set(KV5_DLLTOOL ${KV5_MINGW_PREFIX}-dlltool)
