# The receiver: 32-bit big-endian PowerPC running Linux, built with Debian's cross
# compiler (g++-12-powerpc-linux-gnu). Programs built for it run on the PC under
# qemu-ppc, so ctest and test discovery work as they do natively.
#
#   cmake -S . -B build-ppc -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(TARVO_TARGET_TRIPLE powerpc-linux-gnu)
set(TARVO_TARGET_SYSROOT /usr/${TARVO_TARGET_TRIPLE})

set(CMAKE_C_COMPILER /usr/bin/${TARVO_TARGET_TRIPLE}-gcc-12)
set(CMAKE_CXX_COMPILER /usr/bin/${TARVO_TARGET_TRIPLE}-g++-12)
set(CMAKE_AR /usr/bin/${TARVO_TARGET_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${TARVO_TARGET_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP /usr/bin/${TARVO_TARGET_TRIPLE}-strip CACHE FILEPATH "")

# Libraries and headers of the target only; programs (the build's own tools) of the PC.
set(CMAKE_FIND_ROOT_PATH ${TARVO_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config too: the PC's own .pc files (FreeType, SDL2, libpng of the PC) must not be
# found, so optional libraries that the target lacks are left out of the build.
set(ENV{PKG_CONFIG_LIBDIR} "${TARVO_TARGET_SYSROOT}/lib/pkgconfig:${TARVO_TARGET_SYSROOT}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The target's dynamic loader and C library live in the cross sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-ppc -L ${TARVO_TARGET_SYSROOT})
