// Linked into every program of the Linux prebuilds, beside glibc_floor.c (see
// cmake/PortableGlibc.cmake): the program's start at the version that glibc 2.28 has.
#include <stddef.h>

#if defined(__x86_64__)
#define GLIBC_FIRST "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define GLIBC_FIRST "GLIBC_2.17"
#else
#error "the Linux prebuilds are made for x86_64 and aarch64"
#endif
#define HIDDEN __attribute__((visibility("hidden")))

typedef int MainFunction(int, char**, char**);

__asm__(".symver first___libc_start_main, __libc_start_main@" GLIBC_FIRST);
int first___libc_start_main(MainFunction*, int, char**, MainFunction*, void (*)(void),
                            void (*)(void), void*);

// glibc 2.34's start files leave the program's constructors to
// __libc_start_main@GLIBC_2.34; the first version, the one 2.28 has, runs those it is handed, as
// the start files of 2.33 and earlier did.
extern MainFunction* __init_array_start[] HIDDEN;
extern MainFunction* __init_array_end[] HIDDEN;

static int run_constructors(int count, char** arguments, char** environment) {
  for (MainFunction** each = __init_array_start; each < __init_array_end; ++each) {
    (*each)(count, arguments, environment);
  }
  return 0;
}

HIDDEN int __wrap___libc_start_main(MainFunction* main, int count, char** arguments,
                                    MainFunction* init, void (*fini)(void), void (*rtld_fini)(void),
                                    void* stack_end) {
  (void)init;
  (void)fini;
  return first___libc_start_main(main, count, arguments, run_constructors, NULL, rtld_fini,
                                 stack_end);
}
