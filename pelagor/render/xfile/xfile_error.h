// The one error type of the .X reader and loaders: a message that names what is wrong
// and where (a line of a text file, a byte offset of a binary one, or the data object).
#pragma once

#include <stdexcept>
#include <string>

namespace pelagor::xfile {

class XFileError : public std::runtime_error {
 public:
  explicit XFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pelagor::xfile
