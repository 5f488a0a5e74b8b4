// The tank's creature models, one skinned .X model per bone scheme the creatures bind:
//   "kupus.X"           a soft coral: main bones "b1".."b5"
//   "kupus_worm.X"      a fan worm with fins: "w1".."w5", fins "p1".."p6" and "q1".."q6"
//   "kupus_spined.X"    a spined sea pen: "s1".."s4", spines "d1".."d6"
//   "purple_tree.X"     a sea fan: frame "purple-tree", "b1".."b7"
//   "algae.X"           a kelp: frame "algae", "b1".."b7"
//   "grass.X"           sea grass: frame "grass", "b1".."b5"
//   "mushroom.X"        an anemone: frame "mushroom", "b1".."b5"
//   "plant.X"           a plant of three stems: "m1b1".."m1b4", "m2b1", "m2b2", "m3b1".."m3b4"
//   "clam.X"            a clam: shells "front" and "back" on one hinge
// Y is up; the models stand on y = 0 and are a few tank units to some tens tall.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/xfile/xfile_model.h"

namespace pelagor::assets {

std::vector<std::pair<std::string, xfile::XModelDesc>> creatureModels();

}  // namespace pelagor::assets
