# Cross build for macOS with LLVM (clang, lld, the llvm binary tools), against an SDK given as
# MACOS_SDK, for the architecture given as MACOS_ARCH: arm64 (Apple silicon, the default) or
# x86_64 (Intel); each is a cache entry or comes from the environment. On a Mac this builds
# exactly what Xcode's toolchain would; elsewhere it checks that the macOS branch compiles and
# links, and makes the slices of the prebuilt universal binaries, although nothing it makes can
# run there.
if(NOT MACOS_ARCH AND DEFINED ENV{MACOS_ARCH})
  set(MACOS_ARCH "$ENV{MACOS_ARCH}")
endif()
if(NOT MACOS_ARCH)
  set(MACOS_ARCH arm64)
endif()
if(NOT MACOS_ARCH MATCHES "^(arm64|x86_64)$")
  message(FATAL_ERROR "MACOS_ARCH is arm64 or x86_64, not '${MACOS_ARCH}'")
endif()
set(MACOS_ARCH "${MACOS_ARCH}" CACHE STRING "The architecture of the macOS cross build")

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${MACOS_ARCH})
# The project sets its own default before this file is read; the architecture asked for wins.
set(CMAKE_OSX_ARCHITECTURES ${MACOS_ARCH} CACHE STRING "" FORCE)

if(NOT MACOS_SDK AND DEFINED ENV{MACOS_SDK})
  set(MACOS_SDK "$ENV{MACOS_SDK}")
endif()
if(NOT MACOS_SDK OR NOT EXISTS "${MACOS_SDK}/SDKSettings.json")
  message(FATAL_ERROR "MACOS_SDK must name a macOS SDK folder (one holding SDKSettings.json)")
endif()
set(MACOS_SDK "${MACOS_SDK}" CACHE PATH "The macOS SDK to build against")
# try_compile projects configure with this file too; hand them the SDK.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MACOS_SDK MACOS_ARCH)
set(CMAKE_OSX_SYSROOT "${MACOS_SDK}" CACHE PATH "")

# LLVM's tools carry a version suffix on some systems (Debian's ld64.lld-14); prefer the plain name.
find_program(DICTATION_CLANG NAMES clang clang-14 clang-15 clang-16 REQUIRED)
find_program(DICTATION_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16 REQUIRED)
set(CMAKE_C_COMPILER "${DICTATION_CLANG}")
set(CMAKE_CXX_COMPILER "${DICTATION_CLANGXX}")
set(CMAKE_OBJCXX_COMPILER "${DICTATION_CLANGXX}")
set(CMAKE_C_COMPILER_TARGET ${MACOS_ARCH}-apple-macos)
set(CMAKE_CXX_COMPILER_TARGET ${MACOS_ARCH}-apple-macos)
set(CMAKE_OBJCXX_COMPILER_TARGET ${MACOS_ARCH}-apple-macos)

find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool llvm-install-name-tool-14
             REQUIRED)
find_program(DICTATION_LD64_LLD NAMES ld64.lld ld64.lld-14 REQUIRED
             HINTS /usr/lib/llvm-14/bin)

# lld speaks the newer ld64's options (-platform_version); the version tells clang to use them.
set(DICTATION_LINKER_FLAGS "-fuse-ld=lld --ld-path=${DICTATION_LD64_LLD} -mlinker-version=711")
# The linker signs arm64 output ad hoc by itself, as Apple silicon requires of all code; x86_64
# output only when asked. Both slices of a universal binary are signed alike.
if(MACOS_ARCH STREQUAL "x86_64")
  string(APPEND DICTATION_LINKER_FLAGS " -Wl,-adhoc_codesign")
endif()
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_OBJCXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${DICTATION_LINKER_FLAGS}")

# Frameworks and headers come from the SDK only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH "${MACOS_SDK}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_FRAMEWORK FIRST)
