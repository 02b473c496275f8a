# Debian's clang and lld for the same 32-bit target as cmake/mingw-x86.cmake, with the MinGW-w64
# headers and libraries and GCC's libstdc++ (posix threads): a second compiler over the same tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(quorvel_target i686-w64-windows-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${quorvel_target})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${quorvel_target})
set(CMAKE_RC_COMPILER llvm-windres-14)
# It writes x64 objects unless told; its preprocessor is clang, told the target and the headers too.
set(CMAKE_RC_FLAGS_INIT "--target=pe-i386 --preprocessor-arg=--target=${quorvel_target} --preprocessor-arg=--sysroot=/usr/i686-w64-mingw32")
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
set(CMAKE_SYSROOT /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Clang 14 finds no libstdc++ of a MinGW-w64 GCC in Debian's layout by itself: it is named here.
file(GLOB quorvel_gcc_dirs /usr/lib/gcc/i686-w64-mingw32/*-posix)
list(SORT quorvel_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET quorvel_gcc_dirs 0 quorvel_gcc)
set(quorvel_libstdcxx ${quorvel_gcc}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${quorvel_libstdcxx} ${quorvel_libstdcxx}/i686-w64-mingw32 ${quorvel_libstdcxx}/backward)
# GCC's posix thread model links winpthread by itself; clang is told.
set(quorvel_link "-fuse-ld=lld -L${quorvel_gcc} -lpthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${quorvel_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${quorvel_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${quorvel_link}")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
