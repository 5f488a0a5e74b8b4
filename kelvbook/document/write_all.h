// Writing a whole buffer to a file descriptor: write(2) may take less than it is given, and a
// signal may interrupt it; this goes on until every byte is written or a real error comes.
#pragma once

#include <string_view>

namespace kelvbook {

// True when all of `bytes` went to `fd`; false with errno set otherwise. Calls nothing but
// write(2), so a forked child may use it.
bool write_all(int fd, std::string_view bytes);

}  // namespace kelvbook
