# The Linux prebuilds: the simulated desktop for an app's CI, built here but loadable on glibc
# 2.28 and later (Debian 10, Ubuntu 20.04, RHEL 8), for the architecture given as LINUX_ARCH:
# x86_64 (the default, this machine's compiler) or aarch64 (Debian's cross compiler,
# g++-aarch64-linux-gnu, with its libc6-dev-arm64-cross). The C++ runtime is linked in, so the
# binaries need no libstdc++ or libgcc of the machine; cmake/PortableGlibc.cmake keeps every glibc
# symbol they use at a version that glibc 2.28 has.
if(NOT LINUX_ARCH AND DEFINED ENV{LINUX_ARCH})
  set(LINUX_ARCH "$ENV{LINUX_ARCH}")
endif()
if(NOT LINUX_ARCH)
  set(LINUX_ARCH x86_64)
endif()
if(NOT LINUX_ARCH MATCHES "^(x86_64|aarch64)$")
  message(FATAL_ERROR "LINUX_ARCH is x86_64 or aarch64, not '${LINUX_ARCH}'")
endif()
set(LINUX_ARCH "${LINUX_ARCH}" CACHE STRING "The architecture of the Linux prebuild")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LINUX_ARCH)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${LINUX_ARCH})
if(LINUX_ARCH STREQUAL "aarch64")
  find_program(DICTATION_LINUX_CC NAMES aarch64-linux-gnu-gcc aarch64-linux-gnu-gcc-12)
  find_program(DICTATION_LINUX_CXX NAMES aarch64-linux-gnu-g++ aarch64-linux-gnu-g++-12)
  if(NOT DICTATION_LINUX_CC OR NOT DICTATION_LINUX_CXX)
    message(FATAL_ERROR "The arm64 prebuild needs the aarch64 cross compiler: on Debian or Ubuntu "
                        "apt-get install g++-aarch64-linux-gnu libc6-dev-arm64-cross")
  endif()
  # Libraries and headers of the target only, never of the build machine.
  set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
else()
  find_program(DICTATION_LINUX_CC NAMES gcc REQUIRED)
  find_program(DICTATION_LINUX_CXX NAMES g++ REQUIRED)
endif()
set(CMAKE_C_COMPILER "${DICTATION_LINUX_CC}")
set(CMAKE_CXX_COMPILER "${DICTATION_LINUX_CXX}")

# The oldest glibc the binaries load on; CMakeLists.txt includes cmake/PortableGlibc.cmake for it.
set(DICTATION_GLIBC_FLOOR 2.28 CACHE STRING "The oldest glibc the build loads on")
# Each binary keeps its own copy of the C++ runtime to itself (--exclude-libs), so that none
# takes another's, or the host's, in its place; what nothing calls (--gc-sections) and the symbol
# tables (-s) are left out, since every binary carries a runtime of its own.
set(DICTATION_LINKER_FLAGS "-static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL -Wl,--gc-sections -s")
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")
