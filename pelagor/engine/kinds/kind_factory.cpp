#include "kind_factory.h"

#include "lens_flare_object.h"
#include "plane_mirror_object.h"
#include "text3d_object.h"

namespace {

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
};

}  // namespace

std::unique_ptr<CSceneObject> CreateSceneKind(int code) {
  for (const KindEntry& k : kKinds)
    if (k.code == code) return k.make();
  return nullptr;
}
