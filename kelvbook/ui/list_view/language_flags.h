#pragma once
// The flag pictures of the spoken languages (21 x 13), one for each position of the shipped
// language list, each the flag of a country where the language is spoken.
#include <QPixmap>
#include <vector>

namespace kelvbook {

std::vector<QPixmap> make_language_flags();

}  // namespace kelvbook
