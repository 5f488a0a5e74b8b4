// Linked into every test program: a library a test program loads stays loaded until the
// program ends.
//
// The leak check runs when the program ends and names each frame of a leaked block by the
// library that holds it; the suppressions (lsan.supp) pass one-time allocations of system
// libraries by those names. A library unloaded before that leaves its frames without a name
// ("<unknown module>"), and no suppression can match them: the GL driver is unloaded when
// the X display closes, and its one-time allocations were then reported as leaks.
//
// dlclose of the program itself comes first for every caller. It marks the library as never
// to be unloaded and then closes the handle as usual, so reference counts stay right.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <link.h>

extern "C" __attribute__((visibility("default"))) int dlclose(void* handle) {
  using close_function = int (*)(void*);
  static const close_function next = reinterpret_cast<close_function>(dlsym(RTLD_NEXT, "dlclose"));
  // The C library declares the handle never null, so the compiler may drop a test of it; a
  // null handle gives a null map, tested here, and goes on to the C library's dlclose.
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
      map->l_name[0] != '\0') {
    // A second reference that is never given back, and the mark.
    dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return next != nullptr ? next(handle) : 0;
}
