// Finds the hooks of a hook table that still hold the table's own default: each field of the
// table (an aggregate) that is a std::function is compared, by the type of what it holds, with
// the same field of a default-made table; nested tables are walked too.
#pragma once

#include <boost/pfr.hpp>
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace hook_check {

template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};

inline std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}

// Out of line, so that each field adds only a call: the note for a hook that keeps its default.
[[gnu::noinline]] inline void NoteIfDefault(const std::type_info& installed, const std::type_info& defaults,
                                            bool set, const std::type_info& signature, const std::string& path,
                                            std::size_t field, std::vector<std::string>& unwired) {
  if (installed == defaults)
    unwired.push_back(path + " field " + std::to_string(field) + " " + TypeName(signature) +
                      (set ? " keeps its default" : " is empty"));
}

template <class Table>
void CollectUnwired(const Table& installed, const Table& defaults, const std::string& path,
                    std::vector<std::string>& unwired);

template <class Field>
void CompareField(const Field& installed, const Field& defaults, const std::string& path, std::size_t field,
                  std::vector<std::string>& unwired) {
  if constexpr (IsFunction<Field>::value) {
    NoteIfDefault(installed.target_type(), defaults.target_type(), static_cast<bool>(installed), typeid(Field),
                  path, field, unwired);
  } else if constexpr (std::is_aggregate_v<Field> && std::is_class_v<Field>) {
    CollectUnwired(installed, defaults, path + " field " + std::to_string(field), unwired);
  }
}

// Each table is tied once (a tuple of references to its fields), not once a field.
template <class Tie, std::size_t... I>
void CompareFields(const Tie& installed, const Tie& defaults, const std::string& path,
                   std::vector<std::string>& unwired, std::index_sequence<I...>) {
  (CompareField(std::get<I>(installed), std::get<I>(defaults), path, I, unwired), ...);
}

template <class Table>
void CollectUnwired(const Table& installed, const Table& defaults, const std::string& path,
                    std::vector<std::string>& unwired) {
  CompareFields(boost::pfr::structure_tie(installed), boost::pfr::structure_tie(defaults), path, unwired,
                std::make_index_sequence<boost::pfr::tuple_size_v<Table>>{});
}

// The unwired hooks of a table, each named "<name> field <n> <signature> ...".
template <class Table>
std::vector<std::string> Unwired(const char* name, const Table& installed) {
  std::vector<std::string> unwired;
  const Table defaults{};
  CollectUnwired(installed, defaults, name, unwired);
  return unwired;
}

}  // namespace hook_check
