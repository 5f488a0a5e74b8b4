// The variables of a settings movie, set and read by name. A name may be given
// with the root path of the movie ("_root.sel" and "sel" are the same variable);
// other paths ("options.display") name variables of their own. A variable never
// set reads as an empty text.
#pragma once

#include <map>
#include <string>
#include <string_view>

class CMovieVariables {
 public:
  void Set(std::string_view name, std::string_view value);
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  void Clear() { values_.clear(); }

 private:
  static std::string Key(std::string_view name);
  std::map<std::string, std::string, std::less<>> values_;
};
