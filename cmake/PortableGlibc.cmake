# Keeps every glibc symbol that the shipped binaries use at a version that DICTATION_GLIBC_FLOOR
# (glibc 2.28) has, although the build machine's glibc is newer: each symbol listed here is sent
# to its stand-in in glibc/glibc_floor.c (and glibc_floor_start.c), in every shared library, module and program of the
# build, the static C++ runtime included. scripts/linux/glibc-check.js then reads each binary's
# required versions; a symbol missing here shows up there.
set(DICTATION_GLIBC_WRAPPED
    dlopen dlsym dladdr
    pthread_create pthread_detach pthread_join pthread_once
    pthread_key_create __pthread_key_create pthread_key_delete pthread_getspecific
    pthread_setspecific pthread_cond_clockwait
    fstat arc4random __libc_single_threaded _dl_find_object __libc_start_main)

add_library(glibc_floor OBJECT ${CMAKE_CURRENT_LIST_DIR}/glibc/glibc_floor.c)
# Only a program has constructors to hand to __libc_start_main.
add_library(glibc_floor_start OBJECT ${CMAKE_CURRENT_LIST_DIR}/glibc/glibc_floor_start.c)

# Called once every target exists: adds the stand-ins to everything that links.
function(dictation_pin_glibc directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:glibc_floor>)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:glibc_floor_start>)
      endif()
      foreach(symbol IN LISTS DICTATION_GLIBC_WRAPPED)
        target_link_options(${target} PRIVATE "LINKER:--wrap=${symbol}")
      endforeach()
      # glibc 2.28 has the first versions of the thread and loader functions in these two.
      target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed"
                          -l:libpthread.so.0 -l:libdl.so.2 "LINKER:--pop-state")
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    dictation_pin_glibc(${child})
  endforeach()
endfunction()
