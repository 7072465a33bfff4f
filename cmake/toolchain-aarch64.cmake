# Cross build for 64-bit ARM (the phones' CPU) with Debian's cross compiler and
# the arm64 multiarch -dev packages under /usr/lib/aarch64-linux-gnu.
# Test programs run through qemu-user, so ctest and test discovery work here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross C library lives in its own root; everything else is multiarch
# under /usr, so both roots are searched, and programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must see only the arm64 .pc files (and the arch-independent ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The multiarch libc6:arm64 provides /lib/ld-linux-aarch64.so.1 and every
# shared library the programs link, so qemu needs no separate library root.
find_program(SNOWPLOW_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(SNOWPLOW_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SNOWPLOW_QEMU_AARCH64})
endif()
