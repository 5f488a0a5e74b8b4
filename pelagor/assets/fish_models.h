// The tank's fish models: one skinned .X model per fish shape (fish_shapes.h), written
// under every file name the species table gives that shape.
//
// Model space: z up, the fish heading along -x, +y on its left; the fish's middle at the
// origin. The fish body turns it upright with its model matrix applied as
// v x Scale(size) x RotZ(1.57) x RotX(-1.57), which puts z up and the heading on +z at
// heading 0 (the direction (-sin h, 0, cos h) at heading h once the root frame's RotZ(-h)
// has turned it); RotY on the root frame is then the pitch. Below the top frame every
// frame's axes are the skeleton's (x along the body, y up, z to the right), so RotY on a
// body, tail or fin frame bends it sideways, RotZ raises or folds it, RotX rolls it.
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

#include "assets/fish_shapes.h"
#include "render/xfile/xfile_model.h"

namespace pelagor::assets {

xfile::XModelDesc fishModel(const FishShape& shape);

// (file name, model) for every file name of every fish shape.
std::vector<std::pair<std::string, xfile::XModelDesc>> fishModels();

// The frame names above, as the fish body looks them up.
const std::vector<std::string>& FishFrameNames();

}  // namespace pelagor::assets
