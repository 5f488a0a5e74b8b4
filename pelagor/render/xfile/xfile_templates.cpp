/*
 * Holds the table of standard templates and answers lookups by name. A lookup walks the one shared
 * list, and the GUID lookup builds on it by turning the entry's text form into bytes. Nothing
 * changes the list once it is built, so its entries can be handed out by pointer.
 */
#include "render/xfile/xfile_templates.h"

namespace pelagor::xfile {

// Returns a reference to the same list on each call. The string views in it point at string
// literals, which live as long as the program, so neither the entries nor their texts need an
// owner.
const std::vector<XTemplateInfo>& standardTemplates() {
  // Built on the first call; C++ makes that initialisation happen once even if several threads
  // arrive together. A template that uses another one in its members stands after it: Boolean
  // comes before Boolean2d, which comes before MeshFaceWraps. Keep that order when adding an
  // entry, since the list promises declaration order.
  static const std::vector<XTemplateInfo> list = {
      {"Header", "3D82AB43-62DA-11cf-AB39-0020AF71E433", "WORD major; WORD minor; DWORD flags"},
      {"Vector", "3D82AB5E-62DA-11cf-AB39-0020AF71E433", "FLOAT x; FLOAT y; FLOAT z"},
      {"Coords2d", "F6F23F44-7686-11cf-8F52-0040333594A3", "FLOAT u; FLOAT v"},
      {"Matrix4x4", "F6F23F45-7686-11cf-8F52-0040333594A3", "array FLOAT matrix[16]"},
      {"ColorRGBA", "35FF44E0-6C7C-11cf-8F52-0040333594A3", "FLOAT red, green, blue, alpha"},
      {"ColorRGB", "D3E16E81-7835-11cf-8F52-0040333594A3", "FLOAT red, green, blue"},
      {"IndexedColor", "1630B820-7842-11cf-8F52-0040333594A3", "DWORD index; ColorRGBA indexColor"},
      {"Boolean", "4885AE61-78E8-11cf-8F52-0040333594A3", "WORD truefalse"},
      {"Boolean2d", "4885AE63-78E8-11cf-8F52-0040333594A3", "Boolean u; Boolean v"},
      {"MaterialWrap", "4885AE60-78E8-11cf-8F52-0040333594A3", "Boolean u; Boolean v"},
      {"TextureFilename", "A42790E1-7810-11cf-8F52-0040333594A3", "STRING filename"},
      {"Material", "3D82AB4D-62DA-11cf-AB39-0020AF71E433",
       "ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor; [...]"},
      {"MeshFace", "3D82AB5F-62DA-11cf-AB39-0020AF71E433",
       "DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]"},
      {"MeshFaceWraps", "4885AE62-78E8-11cf-8F52-0040333594A3",
       "DWORD nFaceWrapValues; array Boolean2d faceWrapValues[nFaceWrapValues]"},
      {"MeshTextureCoords", "F6F23F40-7686-11cf-8F52-0040333594A3",
       "DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]"},
      {"MeshNormals", "F6F23F43-7686-11cf-8F52-0040333594A3",
       "DWORD nNormals; array Vector normals[nNormals]; DWORD nFaceNormals; "
       "array MeshFace faceNormals[nFaceNormals]"},
      {"MeshVertexColors", "1630B821-7842-11cf-8F52-0040333594A3",
       "DWORD nVertexColors; array IndexedColor vertexColors[nVertexColors]"},
      {"MeshMaterialList", "F6F23F42-7686-11cf-8F52-0040333594A3",
       "DWORD nMaterials; DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes]; [Material]"},
      {"Mesh", "3D82AB44-62DA-11cf-AB39-0020AF71E433",
       "DWORD nVertices; array Vector vertices[nVertices]; DWORD nFaces; "
       "array MeshFace faces[nFaces]; [...]"},
      {"FrameTransformMatrix", "F6F23F41-7686-11cf-8F52-0040333594A3", "Matrix4x4 frameMatrix"},
      {"Frame", "3D82AB46-62DA-11cf-AB39-0020AF71E433", "[...]"},
      {"FloatKeys", "10DD46A9-775B-11cf-8F52-0040333594A3",
       "DWORD nValues; array FLOAT values[nValues]"},
      {"TimedFloatKeys", "F406B180-7B3B-11cf-8F52-0040333594A3", "DWORD time; FloatKeys tfkeys"},
      {"AnimationKey", "10DD46A8-775B-11cf-8F52-0040333594A3",
       "DWORD keyType; DWORD nKeys; array TimedFloatKeys keys[nKeys]"},
      {"AnimationOptions", "E2BF56C0-840F-11cf-8F52-0040333594A3",
       "DWORD openclosed; DWORD positionquality"},
      {"Animation", "3D82AB4F-62DA-11cf-AB39-0020AF71E433", "[...]"},
      {"AnimationSet", "3D82AB50-62DA-11cf-AB39-0020AF71E433", "[Animation]"},
      {"XSkinMeshHeader", "3CF169CE-FF7C-44ab-93C0-F78F62D172E2",
       "WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones"},
      {"VertexDuplicationIndices", "B8D65549-D7C9-4995-89CF-53A9A8B031E3",
       "DWORD nIndices; DWORD nOriginalVertices; array DWORD indices[nIndices]"},
      {"SkinWeights", "6F0D123B-BAD2-4167-A0D0-80224F25FABB",
       "STRING transformNodeName; DWORD nWeights; array DWORD vertexIndices[nWeights]; "
       "array FLOAT weights[nWeights]; Matrix4x4 matrixOffset"},
      {"FVFData", "B6E70A0E-8EF9-4e83-94AD-ECC8B0C04897",
       "DWORD dwFVF; DWORD nDWords; array DWORD data[nDWords]"},
  };
  return list;
}

// A linear search over a short list. The pointer refers to an element of the static list, so it
// stays valid until the program ends and the caller must not free it.
const XTemplateInfo* findStandardTemplate(std::string_view name) {
  // The loop variable has to be a reference: with a copy, the address returned would be that of a
  // local that is gone after the return.
  for (const auto& t : standardTemplates())
    if (t.name == name) return &t;
  return nullptr;
}

// Goes from name to entry to GUID bytes. "Mesh" gives the bytes of its listed GUID, while "mesh"
// finds no entry and leaves g as it was initialised.
Guid standardTemplateGuid(std::string_view name) {
  // The braces zero the bytes, and the result for an unlisted name depends on that.
  Guid g{};
  if (const auto* t = findStandardTemplate(name)) guidFromString(t->guid, g);
  return g;
}

}  // namespace pelagor::xfile
