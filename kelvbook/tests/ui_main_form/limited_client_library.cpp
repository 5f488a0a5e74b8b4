// A stand-in for the database client library as an older one behaves: it passes every call
// to the installed library, except that it refuses the option that limits the login methods
// (LIMITED_CLIENT_REFUSES) or says it is version 3.1.8 (LIMITED_CLIENT_OLD). A client that
// ignored either would log in with whatever method the server names.
#include <dlfcn.h>

#include <cstdlib>

namespace {

void* real(const char* name) {
  static void* lib = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_LOCAL);
  void* f = lib ? dlsym(lib, name) : nullptr;
  if (!f) std::abort();
  return f;
}

template <class F>
F fn(const char* name) {
  return reinterpret_cast<F>(real(name));
}

constexpr int restricted_auth = 7026;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* mysql_init(void* m) { return fn<void* (*)(void*)>("mysql_init")(m); }

__attribute__((visibility("default"))) int mysql_options(void* m, int option, const void* value) {
#ifdef LIMITED_CLIENT_REFUSES
  if (option == restricted_auth) return 1;
#endif
  return fn<int (*)(void*, int, const void*)>("mysql_options")(m, option, value);
}

__attribute__((visibility("default"))) void* mysql_real_connect(void* m, const char* host, const char* user,
                                                                const char* password, const char* db, unsigned port,
                                                                const char* socket, unsigned long flags) {
  using F = void* (*)(void*, const char*, const char*, const char*, const char*, unsigned, const char*, unsigned long);
  return fn<F>("mysql_real_connect")(m, host, user, password, db, port, socket, flags);
}

__attribute__((visibility("default"))) int mysql_query(void* m, const char* q) {
  return fn<int (*)(void*, const char*)>("mysql_query")(m, q);
}
__attribute__((visibility("default"))) void* mysql_store_result(void* m) {
  return fn<void* (*)(void*)>("mysql_store_result")(m);
}
__attribute__((visibility("default"))) unsigned mysql_num_fields(void* r) {
  return fn<unsigned (*)(void*)>("mysql_num_fields")(r);
}
__attribute__((visibility("default"))) char** mysql_fetch_row(void* r) {
  return fn<char** (*)(void*)>("mysql_fetch_row")(r);
}
__attribute__((visibility("default"))) unsigned long* mysql_fetch_lengths(void* r) {
  return fn<unsigned long* (*)(void*)>("mysql_fetch_lengths")(r);
}
__attribute__((visibility("default"))) void mysql_free_result(void* r) { fn<void (*)(void*)>("mysql_free_result")(r); }
__attribute__((visibility("default"))) void mysql_close(void* m) { fn<void (*)(void*)>("mysql_close")(m); }

__attribute__((visibility("default"))) unsigned long mysql_get_client_version() {
#ifdef LIMITED_CLIENT_OLD
  return 30108;
#else
  return fn<unsigned long (*)()>("mysql_get_client_version")();
#endif
}
}
