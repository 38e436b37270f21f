// Linked into every Linux prebuild (see cmake/PortableGlibc.cmake): what the binaries, and the C++
// runtime linked into them, take from glibc, at versions that glibc 2.28 has. The linker sends
// each reference to a symbol listed there to __wrap_<symbol> here (ld's --wrap), in the static
// C++ runtime as in our own objects.
//
// glibc 2.34 moved libpthread and libdl into libc under new versions and kept the old ones;
// those are pinned to the first version of each symbol on the architecture, which glibc 2.28
// provides from libpthread.so.0 and libdl.so.2 (both are linked as needed libraries for that).
// What glibc 2.30 and later added is done here with what 2.28 has.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>

#if defined(__x86_64__)
#define GLIBC_FIRST "GLIBC_2.2.5"
#define STAT_VERSION 1  // _STAT_VER_LINUX of x86_64's <bits/stat.h> before 2.33
#elif defined(__aarch64__)
#define GLIBC_FIRST "GLIBC_2.17"
#define STAT_VERSION 0  // _STAT_VER_KERNEL of the generic <bits/stat.h> before 2.33
#else
#error "the Linux prebuilds are made for x86_64 and aarch64"
#endif

// first_<name> is <name> at its first version.
#define AT_FIRST_VERSION(name) __asm__(".symver first_" #name ", " #name "@" GLIBC_FIRST)
#define HIDDEN __attribute__((visibility("hidden")))

AT_FIRST_VERSION(dlopen);
AT_FIRST_VERSION(dlsym);
AT_FIRST_VERSION(dladdr);
AT_FIRST_VERSION(pthread_create);
AT_FIRST_VERSION(pthread_detach);
AT_FIRST_VERSION(pthread_join);
AT_FIRST_VERSION(pthread_once);
AT_FIRST_VERSION(pthread_key_create);
AT_FIRST_VERSION(pthread_key_delete);
AT_FIRST_VERSION(pthread_getspecific);
AT_FIRST_VERSION(pthread_setspecific);
AT_FIRST_VERSION(__fxstat);

void* first_dlopen(const char*, int);
void* first_dlsym(void*, const char*);
int first_dladdr(const void*, Dl_info*);
int first_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
int first_pthread_detach(pthread_t);
int first_pthread_join(pthread_t, void**);
int first_pthread_once(pthread_once_t*, void (*)(void));
int first_pthread_key_create(pthread_key_t*, void (*)(void*));
int first_pthread_key_delete(pthread_key_t);
void* first_pthread_getspecific(pthread_key_t);
int first_pthread_setspecific(pthread_key_t, const void*);
int first___fxstat(int, int, struct stat*);

HIDDEN void* __wrap_dlopen(const char* file, int mode) { return first_dlopen(file, mode); }
HIDDEN void* __wrap_dlsym(void* handle, const char* name) { return first_dlsym(handle, name); }
HIDDEN int __wrap_dladdr(const void* address, Dl_info* info) { return first_dladdr(address, info); }
HIDDEN int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                 void* (*start)(void*), void* argument) {
  return first_pthread_create(thread, attributes, start, argument);
}
HIDDEN int __wrap_pthread_detach(pthread_t thread) { return first_pthread_detach(thread); }
HIDDEN int __wrap_pthread_join(pthread_t thread, void** result) {
  return first_pthread_join(thread, result);
}
HIDDEN int __wrap_pthread_once(pthread_once_t* once, void (*run)(void)) {
  return first_pthread_once(once, run);
}
HIDDEN int __wrap_pthread_key_create(pthread_key_t* key, void (*destroy)(void*)) {
  return first_pthread_key_create(key, destroy);
}
// The C++ runtime asks for this one (weakly) to learn whether threads are linked: they are.
HIDDEN int __wrap___pthread_key_create(pthread_key_t* key, void (*destroy)(void*)) {
  return first_pthread_key_create(key, destroy);
}
HIDDEN int __wrap_pthread_key_delete(pthread_key_t key) { return first_pthread_key_delete(key); }
HIDDEN void* __wrap_pthread_getspecific(pthread_key_t key) {
  return first_pthread_getspecific(key);
}
HIDDEN int __wrap_pthread_setspecific(pthread_key_t key, const void* value) {
  return first_pthread_setspecific(key, value);
}

// fstat became a symbol of its own in 2.33; before, <sys/stat.h> called __fxstat.
HIDDEN int __wrap_fstat(int descriptor, struct stat* status) {
  return first___fxstat(STAT_VERSION, descriptor, status);
}

// 2.32's flag that the process has one thread, which lets the C++ runtime skip atomic reference
// counts. Saying "more than one" is always correct.
HIDDEN char __wrap___libc_single_threaded = 0;

// 2.36's arc4random, for std::random_device: the kernel's generator, as 2.36 uses it.
HIDDEN uint32_t __wrap_arc4random(void) {
  uint32_t value = 0;
  unsigned char* next = (unsigned char*)&value;
  size_t left = sizeof value;
  while (left > 0) {
    ssize_t got = getrandom(next, left, 0);
    if (got > 0) {
      next += got;
      left -= (size_t)got;
    }
  }
  return value;
}

// 2.30's wait with a deadline on a chosen clock, which std::condition_variable uses for
// steady_clock deadlines. A condition variable waits on the realtime clock unless made otherwise,
// so a monotonic deadline becomes the same remaining time on the realtime clock.
HIDDEN int __wrap_pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                                         clockid_t clock, const struct timespec* deadline) {
  if (clock == CLOCK_REALTIME) return pthread_cond_timedwait(condition, mutex, deadline);
  if (clock != CLOCK_MONOTONIC) return EINVAL;
  struct timespec now;
  struct timespec real;
  clock_gettime(CLOCK_MONOTONIC, &now);
  clock_gettime(CLOCK_REALTIME, &real);
  long long nanoseconds = (long long)(deadline->tv_sec - now.tv_sec) * 1000000000LL +
                          (deadline->tv_nsec - now.tv_nsec) + real.tv_nsec;
  if (nanoseconds < 0) nanoseconds = 0;
  struct timespec until = {real.tv_sec + (time_t)(nanoseconds / 1000000000LL),
                           (long)(nanoseconds % 1000000000LL)};
  return pthread_cond_timedwait(condition, mutex, &until);
}

// 2.35's lookup of the object holding an address, which the unwinder of the static libgcc calls:
// the same answer from dl_iterate_phdr, which it used before.
struct FindRequest {
  uintptr_t address;
  struct dl_find_object* result;
  int found;
};

static int find_in_object(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  struct FindRequest* request = data;
  uintptr_t start = UINTPTR_MAX;
  uintptr_t end = 0;
  int contains = 0;
  void* frames = NULL;
  for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
    const ElfW(Phdr)* header = &info->dlpi_phdr[index];
    uintptr_t from = info->dlpi_addr + header->p_vaddr;
    if (header->p_type == PT_GNU_EH_FRAME) frames = (void*)from;
    if (header->p_type != PT_LOAD) continue;
    uintptr_t to = from + header->p_memsz;
    if (from < start) start = from;
    if (to > end) end = to;
    if (request->address >= from && request->address < to) contains = 1;
  }
  if (!contains) return 0;
  request->result->dlfo_flags = 0;
  request->result->dlfo_map_start = (void*)start;
  request->result->dlfo_map_end = (void*)end;
  request->result->dlfo_link_map = NULL;
  request->result->dlfo_eh_frame = frames;
  request->found = 1;
  return 1;
}

HIDDEN int __wrap__dl_find_object(void* address, struct dl_find_object* result) {
  struct FindRequest request = {(uintptr_t)address, result, 0};
  dl_iterate_phdr(find_in_object, &request);
  return request.found ? 0 : -1;
}
