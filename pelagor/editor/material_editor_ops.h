// What the material editor does to a scene's materials, apart from its windows: adding,
// copying and deleting materials (a deleted material's frames lose their binding), binding
// the selected frame to a material, and the light choices of the shader layers' pages.
#pragma once

#include <string>
#include <vector>

class CFrame;
class CMaterial;
class CMaterialList;
class CScene;
class QWidget;

// A new material with one Texture Shader layer (its page made under pageParent when given).
CMaterial* AddNewMaterial(CMaterialList& list, QWidget* pageParent);

// A new material read from the image of the one in slot; it keeps that material's name.
// Null for an empty slot or a full list.
CMaterial* CopyMaterial(CMaterialList& list, int slot);

// Every frame of the scene bound to the material slot loses the binding (material id 0, no
// material flag), so a material added later into the slot does not take them over.
void ClearMaterialBindings(CScene& scene, int slot);

// Releases the material of the slot; the scene's frames bound to it are unbound first.
void DeleteMaterial(CMaterialList& list, CScene* scene, int slot);

// Releases every material of the list and unbinds the scene's frames from them.
void DeleteAllMaterials(CMaterialList& list, CScene* scene);

// The frame "Wrap 2 Object" binds: the scene's picked frame while a plain object or an
// object kind (code 100 on) is selected; otherwise null.
CFrame* WrapTarget(const CScene& scene);

// Binds the frame to the material id (material flag set) and creates stages 0 and 1 of
// mapping row 0.
void WrapFrame(CFrame& frame, int materialId);

// One entry of a shader layer's "Light" list.
struct LightChoice {
  std::string name;
  int value = -1;
};

// "None" (-1), then the name of every light of the scene's eight light slots (value = slot).
std::vector<LightChoice> LightChoices(const CScene* scene);

// The light index a chosen value stores: the value for 0 ... 8, else -1.
int LightIndexOfChoice(int value);
