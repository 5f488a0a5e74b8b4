/*
 * Makes a scene object from a numeric type code by a linear search through a fixed table, which
 * pairs the kType of a class with a function that constructs it.
 */
#include "engine/kinds/kind_factory.h"

#include "engine/kinds/aquarium_object.h"
#include "engine/kinds/lens_flare_object.h"
#include "engine/kinds/plane_mirror_object.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "engine/kinds/text3d_object.h"

namespace {

// Gives the constructors one common signature for the table; std::make_unique itself returns a
// pointer to the derived class, so its address would not fit.
template <class Kind>
std::unique_ptr<CSceneObject> Make() {
  return std::make_unique<Kind>();
}

struct KindEntry {
  int code;
  std::unique_ptr<CSceneObject> (*make)();
};

// One line per kind.
constexpr KindEntry kKinds[] = {
    {C3DTextObject::kType, Make<C3DTextObject>},
    {CMeshObjectKind::kType, Make<CMeshObjectKind>},
    {CLensFlareObject::kType, Make<CLensFlareObject>},
    {CSkinnedMeshObject::kType, Make<CSkinnedMeshObject>},
    {CSceneRefObject::kType, Make<CSceneRefObject>},
    {CAquariumObject::kType, Make<CAquariumObject>},
};

}  // namespace

std::unique_ptr<CSceneObject> CreateSceneKind(int code) {
  for (const KindEntry& k : kKinds)
    if (k.code == code) return k.make();
  return nullptr;
}
