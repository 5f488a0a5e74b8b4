// The tank's fish models: one skinned .X model per fish shape (fish_shapes.h), written
// under every file name the species table gives that shape.
//
// Frames the fish body looks up, and what hangs on them:
//   "b1".."b5"                  the body segments, head to tail, each bending at its joint
//   "p1_top", "p1_mid", "p1_bot"  the tail fin's upper lobe, middle and lower lobe
//   "p4_1".."p4_3"              the front (spiny) dorsal fin
//   "p2", "p2_2", "p2_3"        the soft dorsal fin
//   "p3_1".."p3_3"              the anal fin
//   "pr_top", "pr_mid", "pr_bot" / "pl_top", ...   the right and left pectoral fins
//   "m_top", "m_bot"            upper and lower jaw
//   "l_eye", "r_eye"            each with one child frame holding the eye ball
//   "_body"                     the skinned body with its tail, dorsal and anal fins
//   "_pr", "_pl"                the skinned pectoral fins
//   "_pbr", "_pbl"              each with one child frame holding a pelvic fin
// Every bending frame sits at its pivot with its own matrix the identity, under a frame
// that places it, so a frame's animation matrix turns it about its own joint. The part
// frames are each the only child of their parent, so drawing one draws nothing else.
// Every mesh is skinned (the eyes and pelvic fins to their own frames) and carries one
// white material without a texture file: the tank sets the species' skin.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fish_shapes.h"
#include "xfile_model.h"

namespace pelagor::assets {

xfile::XModelDesc fishModel(const FishShape& shape);

// (file name, model) for every file name of every fish shape.
std::vector<std::pair<std::string, xfile::XModelDesc>> fishModels();

// The frame names above, as the fish body looks them up.
const std::vector<std::string>& FishFrameNames();

}  // namespace pelagor::assets
