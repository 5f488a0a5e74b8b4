/*
 * Set, Get and Has all pass the name through Key before they touch the map, so a new accessor must
 * do so too.
 */
#include "saver/settings/movie_variables.h"

namespace {
constexpr std::string_view kRootPath = "_root.";
}

std::string CMovieVariables::Key(std::string_view name) {
  // Drops one leading prefix only; a shorter name compares unequal.
  if (name.substr(0, kRootPath.size()) == kRootPath) name.remove_prefix(kRootPath.size());
  return std::string(name);
}

void CMovieVariables::Set(std::string_view name, std::string_view value) {
  values_[Key(name)] = std::string(value);
}

std::string CMovieVariables::Get(std::string_view name) const {
  const auto it = values_.find(Key(name));
  return it == values_.end() ? std::string() : it->second;
}

bool CMovieVariables::Has(std::string_view name) const { return values_.count(Key(name)) != 0; }
