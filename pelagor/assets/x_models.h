// The generated .X models: test models that show the building rules, the editor's gizmo
// models, and a large grid for speed measurements.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/xfile/xfile_model.h"

namespace pelagor::assets {

using xfile::XModelDesc;

// A cube of 24 vertices and six quads, with normals, texture coordinates and two
// materials (the first textured with `texture`).
XModelDesc cubeModel(const std::string& texture = "cube.png");
// Quads and a pentagon on a strip of positions, one material per face.
XModelDesc quadModel();
// A cube of 8 positions whose faces use 6 normals: every corner meets three normals.
XModelDesc splitNormalsModel();
// Frames three levels deep, each with a transform and a small mesh.
XModelDesc frameTreeModel();
// A cylinder skinned to two bones with weights, and an animation set with every key type.
XModelDesc skinnedCylinderModel();
// Inline template declarations, top-level materials used by reference, an unknown object.
XModelDesc templatesAndReferencesModel();
// A grid of (n + 1)^2 vertices and 2 n^2 triangles with normals and texture coordinates.
XModelDesc gridModel(int n);

// The gizmo models the editor looks for: "spot.x", "point.x", "camera.x".
std::vector<std::pair<std::string, XModelDesc>> gizmoModels();

}  // namespace pelagor::assets
