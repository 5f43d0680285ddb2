# Cross build for 64-bit ARM Linux with Debian's cross compilers and the arm64 libraries installed through
# multiarch (/usr/lib/aarch64-linux-gnu). Programs built with it run here through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")
# The arm64 dynamic loader and libraries sit at their multiarch paths, so the emulator needs no prefix.
find_program(INK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${INK_QEMU_AARCH64})
# Never pick an x86-64 library or package file from the host's own multiarch folder.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
