// The build step every scene-object kind shares: the frame's mesh, the kind's geometry as its
// master mesh, the bounds, visibility and name.
#pragma once

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"

class CFrame;
class CMeshObject;

struct KindBuild {
  bool replace_mesh = false;  // build on a frame that already has a mesh (its master replaced)
  bool device_copy = true;    // clone the device copy now (else at the next device restore)
  bool visible = true;        // false: the box only serves picking
  bool rename = true;         // the mesh is renamed "Settings"
};

// Step 1: the frame's mesh to build into, a new "Mesh Object" when it has none. Null when the
// frame already has a mesh and the kind does not replace it (the build then does nothing).
CMeshObject* KindMesh(CFrame* frame, const KindBuild& how);

// Steps 2 to 5 after the geometry was made (hr, geometry): on failure the message
// "errfdsfds" and no subsets; otherwise the geometry becomes the master mesh with one
// subset of the default material. Then the bounds, visibility and name.
void FinishKindBuild(CFrame* frame, CMeshObject* mesh, HRESULT hr, ID3DXMesh* geometry,
                     const KindBuild& how);
