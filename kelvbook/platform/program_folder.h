#pragma once
// The program folder: the folder that holds the running program file. The settings
// (src/), languages (langs/), layouts, banners and pictures (img/) lie beneath it.
#include <string>

namespace kelvbook::platform {

// The folder of the executable as a native path ending with '/'.
std::string program_folder();

}  // namespace kelvbook::platform
