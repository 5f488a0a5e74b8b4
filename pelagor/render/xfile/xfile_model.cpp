/*
 * Turns a model description into .X data by walking it depth first and issuing calls on one
 * XWriter. Nesting comes from pairing begin() with end(), so a child is written before its
 * parent's end(). Counts are taken from the vectors, and parallel lists are not compared, so the
 * caller must keep them consistent. Top-level materials go out ahead of the meshes and frames, and
 * finish() comes last to return the bytes.
 */
#include "render/xfile/xfile_model.h"

#include "render/xfile/xfile_templates.h"

namespace pelagor::xfile {

namespace {

// Serves top-level materials and those written in place in a material list. Eleven numbers go out
// in fixed order: four of face colour, the power, three specular, three emissive.
void writeMaterial(XWriter& w, const XMaterialDesc& m) {
  w.begin("Material", m.name);
  for (float f : m.faceColor) w.number(f);
  w.number(m.power);
  for (float f : m.specular) w.number(f);
  for (float f : m.emissive) w.number(f);
  if (!m.texture.empty()) {
    w.begin("TextureFilename");
    w.string(m.texture);
    w.end();
  }
  w.end();
}

// Each face carries its own index count, so polygon sizes can mix: {0,1,2} and {2,1,3,4} give 2,
// then 3 0 1 2, then 4 2 1 3 4.
void writeFaces(XWriter& w, const std::vector<std::vector<std::uint32_t>>& faces) {
  w.integer(static_cast<std::uint32_t>(faces.size()));
  w.beginArray();
  for (const auto& f : faces) {
    w.element();
    w.integer(static_cast<std::uint32_t>(f.size()));
    w.integers(f);
  }
  w.endArray();
}

// The leading count is of vectors, not floats: three Float3 give 3 and then nine numbers.
template <std::size_t N>
void writeVectors(XWriter& w, const std::vector<std::array<float, N>>& v) {
  w.integer(static_cast<std::uint32_t>(v.size()));
  w.beginArray();
  for (const auto& p : v) {
    w.element();
    for (float f : p) w.number(f);
  }
  w.endArray();
}

void writeMesh(XWriter& w, const XMeshDesc& m) {
  w.begin("Mesh", m.name);
  writeVectors(w, m.positions);
  writeFaces(w, m.faces);
  // Either list alone brings in the child; the other is then written with a count of 0.
  if (!m.normals.empty() || !m.faceNormals.empty()) {
    w.begin("MeshNormals");
    writeVectors(w, m.normals);
    writeFaces(w, m.faceNormals);
    w.end();
  }
  if (!m.texcoords.empty()) {
    w.begin("MeshTextureCoords");
    writeVectors(w, m.texcoords);
    w.end();
  }
  if (!m.colors.empty()) {
    w.begin("MeshVertexColors");
    w.integer(static_cast<std::uint32_t>(m.colors.size()));
    w.beginArray();
    for (const auto& [index, c] : m.colors) {
      w.element();
      w.integer(index);
      for (float f : c) w.number(f);
    }
    w.endArray();
    w.end();
  }
  // The flag decides, so even an empty list can be written. The material count precedes the face
  // count: 2 materials over 12 faces give 2, 12 and twelve indices.
  if (m.hasMaterialList) {
    w.begin("MeshMaterialList");
    w.integer(static_cast<std::uint32_t>(m.materials.size()));
    w.integer(static_cast<std::uint32_t>(m.faceMaterials.size()));
    w.integers(m.faceMaterials);
    for (const auto& use : m.materials) {
      // A non-empty reference wins, and use.material is then ignored.
      if (!use.reference.empty())
        w.reference(use.reference);
      else
        writeMaterial(w, use.material);
    }
    w.end();
  }
  if (m.hasSkin) {
    w.begin("XSkinMeshHeader");
    w.integer(m.maxWeightsPerVertex);
    w.integer(m.maxWeightsPerFace);
    w.integer(static_cast<std::uint32_t>(m.bones.size()));
    w.end();
    for (const auto& b : m.bones) {
      w.begin("SkinWeights");
      w.string(b.bone);
      // One count covers both lists, so vertices and weights must have equal length.
      w.integer(static_cast<std::uint32_t>(b.vertices.size()));
      w.integers(b.vertices);
      w.numbers(b.weights);
      w.numbers(b.offset);
      w.end();
    }
  }
  w.end();
}

void writeFrame(XWriter& w, const XFrameDesc& f) {
  w.begin("Frame", f.name);
  if (f.hasMatrix) {
    w.begin("FrameTransformMatrix");
    w.numbers(f.matrix);
    w.end();
  }
  for (const auto& m : f.meshes) writeMesh(w, m);
  for (const auto& c : f.children) writeFrame(w, c);
  w.end();
}

void writeAnimationSet(XWriter& w, const XAnimationSetDesc& set) {
  w.begin("AnimationSet", set.name);
  for (const auto& a : set.animations) {
    w.begin("Animation", a.name);
    if (!a.target.empty()) w.reference(a.target);
    for (const auto& k : a.keys) {
      w.begin("AnimationKey");
      w.integer(k.keyType);
      w.integer(static_cast<std::uint32_t>(k.times.size()));
      w.beginArray();
      // The times set the number of keys, so values needs an entry for each. A rotation key at
      // time 10 gives 10, 4 and its four floats.
      for (std::size_t i = 0; i < k.times.size(); ++i) {
        w.element();
        w.integer(k.times[i]);
        w.integer(static_cast<std::uint32_t>(k.values[i].size()));
        w.numbers(k.values[i]);
      }
      w.endArray();
      w.end();
    }
    w.end();
  }
  w.end();
}

}  // namespace

std::vector<std::uint8_t> writeXModel(const XModelDesc& model, const XWriteOptions& options) {
  XWriter w(options.encoding, options.floatBits);
  if (model.inlineTemplates) {
    // Templates are listed after the ones their members use, such as Mesh after Vector and
    // MeshFace. A name added here must also be a standard template, since the lookup result is
    // dereferenced directly.
    for (const char* name :
         {"Vector", "MeshFace", "Mesh", "Coords2d", "MeshTextureCoords", "ColorRGBA", "ColorRGB",
          "Material", "MeshMaterialList", "Matrix4x4", "FrameTransformMatrix", "Frame"}) {
      const auto* t = findStandardTemplate(name);
      std::string members(t->members);
      // The member lists end in open/restricted markers the declaration syntax needs.
      if (members.find("[...]") == std::string::npos &&
          members.find("[Material]") == std::string::npos)
        members += ";";
      w.templateDeclaration(t->name, t->guid, members);
    }
  }
  if (model.header) {
    w.begin("Header");
    w.integer(1);
    w.integer(0);
    w.integer(1);
    w.end();
  }
  if (model.unknownObject) {
    w.begin("VendorExtra", "extra");
    w.integer(7);
    w.string("ignored");
    w.begin("VendorNested");
    w.number(1.5f);
    w.end();
    w.end();
  }
  for (const auto& m : model.materials) writeMaterial(w, m);
  for (const auto& m : model.meshes) writeMesh(w, m);
  for (const auto& f : model.frames) writeFrame(w, f);
  for (const auto& s : model.animationSets) writeAnimationSet(w, s);
  return w.finish(options.compressed);
}

}  // namespace pelagor::xfile
