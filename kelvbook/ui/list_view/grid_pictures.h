#pragma once
// The small pictures of the list grids: six rating pictures (32 x 13), 36 language flags
// (21 x 13) and the two marks (14 x 13), painted once on first use.
#include <QPixmap>
#include <vector>

namespace kelvbook {

const std::vector<QPixmap>& rating_pictures();     // picture n for rating n
const std::vector<QPixmap>& flag_pictures_list();  // picture n for language position n
const std::vector<QPixmap>& mark_pictures();       // 0 yes, 1 no

}  // namespace kelvbook
