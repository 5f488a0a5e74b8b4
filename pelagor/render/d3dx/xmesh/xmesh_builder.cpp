/*
 * Converts a parsed Mesh object into a MeshRecord of vertices, triangles, face attributes and
 * materials, and merges several such records into one. buildMeshRecord goes over the face data
 * more than once: it first checks counts and indices and remembers where the lists start, then
 * seeks back and emits triangles, splitting positions that carry more than one normal.
 * buildWholeFileMesh gathers top-level and framed meshes with their world matrices and joins them
 * through appendMeshRecord. A failed check throws XFileError, so no partial record is returned.
 */
#include "render/d3dx/xmesh/xmesh_builder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_vector.h"
#include "render/xfile/xfile_bulk_memory.h"
#include "render/xfile/xfile_error.h"

namespace pelagor::d3dx {

using xfile::XDataObject;
using xfile::XFieldCursor;
using xfile::XFileError;

namespace {

std::string describe(const XDataObject& o) {
  std::string s = o.templateName;
  if (!o.name.empty()) s += " '" + o.name + "'";
  if (!o.location.empty()) s += " at " + o.location;
  return s;
}

[[noreturn]] void fail(const XDataObject& o, const std::string& what) {
  throw XFileError(describe(o) + ": " + what);
}

// Clamps each channel to 0..255 and packs them as ARGB: (r 1, g 0.5, b 0, a 1) gives 0xFFFF8000,
// as 127.5 rounds to 128.
D3DCOLOR packColor(float r, float g, float b, float a) {
  auto ch = [](float v) {
    if (!(v > 0.0f)) return 0u;  // also NaN
    if (v >= 1.0f) return 255u;
    return static_cast<unsigned>(std::lround(v * 255.0f));
  };
  return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// Where a face list starts among the values, checked: counts against the values that
// remain, at least three indices a face, every index below `limit`.
struct FaceSpan {
  std::size_t start = 0;  // the position of the first face's count
  std::uint32_t faces = 0;
  // Sum of k - 2 over the faces, the exact number of triangles the fans will produce.
  std::size_t triangles = 0;
};

// Leaves the cursor behind the list. Callers seek back to span.start to read it again, and that
// second reading can use the indices unchecked because each was compared with limit here.
FaceSpan checkFaces(XFieldCursor& c, const char* countName, const char* listName,
                    std::uint32_t limit, const char* limitName) {
  FaceSpan span;
  // A face holds its count and at least three indices.
  span.faces = c.count(countName, 4);
  span.start = c.position();
  for (std::uint32_t f = 0; f < span.faces; ++f) {
    const std::uint32_t k = c.count(listName, 1);
    if (k < 3)
      fail(c.object(), "face " + std::to_string(f) + " has " + std::to_string(k) +
                           " indices (at least 3 needed)");
    for (std::uint32_t i = 0; i < k; ++i) {
      const std::uint32_t v = c.integer(listName);
      if (v >= limit)
        fail(c.object(), "face " + std::to_string(f) + " index " + std::to_string(v) +
                             " is not below " + std::to_string(limit) + " " + limitName);
    }
    span.triangles += k - 2;
  }
  return span;
}

// An array of n elements: kept ones are vectors, scratch ones live while a mesh is built.
template <class T>
void makeSized(xfile::BulkVector<T>& v, std::size_t n) {
  v.resize(n);
}
template <class T>
void makeSized(xfile::ScratchArray<T>& v, std::size_t n) {
  // Replaces the whole array, so earlier contents are not carried over as they are by resize.
  v = xfile::ScratchArray<T>(n);
}

template <class Array>
Array readVectors(XFieldCursor& c, const char* countName, const char* member) {
  // The 3 is the number of values per element, which lets the count be checked before memory is
  // taken for it.
  const std::uint32_t n = c.count(countName, 3);
  Array v;
  makeSized(v, n);
  for (std::uint32_t i = 0; i < n; ++i) {
    v[i].x = c.number(member);
    v[i].y = c.number(member);
    v[i].z = c.number(member);
  }
  return v;
}

// Used when a mesh brings no material of its own, so every record has at least one and attribute 0
// is valid.
XMeshMaterial defaultMaterial() {
  XMeshMaterial m;
  m.material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  return m;
}

}  // namespace

// Compares the floats exactly, without a tolerance; a material with a NaN in it is not even equal
// to itself.
bool XMeshMaterial::operator==(const XMeshMaterial& o) const {
  auto eq = [](const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  return eq(material.Diffuse, o.material.Diffuse) && eq(material.Ambient, o.material.Ambient) &&
         eq(material.Specular, o.material.Specular) && eq(material.Emissive, o.material.Emissive) &&
         material.Power == o.material.Power && hasTexture == o.hasTexture &&
         textureFilename == o.textureFilename;
}

// Values are consumed strictly in file order: four for the face colour, one for power, three
// specular, three emissive.
XMeshMaterial readMaterial(const XDataObject& obj) {
  XFieldCursor c(obj);
  XMeshMaterial m;
  auto& d = m.material;
  d.Diffuse.r = c.number("faceColor");
  d.Diffuse.g = c.number("faceColor");
  d.Diffuse.b = c.number("faceColor");
  d.Diffuse.a = c.number("faceColor");
  d.Power = c.number("power");
  // The braces matter: a braced list evaluates its elements left to right, so the three reads land
  // in r, g and b. Function arguments would give no such guarantee. The file has no alpha here, so
  // it is set to 1.
  d.Specular = {c.number("specularColor"), c.number("specularColor"), c.number("specularColor"),
                1.0f};
  d.Emissive = {c.number("emissiveColor"), c.number("emissiveColor"), c.number("emissiveColor"),
                1.0f};
  d.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
  if (const XDataObject* tex = obj.firstChild("TextureFilename")) {
    XFieldCursor t(*tex);
    m.textureFilename = t.text("filename");
    m.hasTexture = true;
  }
  return m;
}

// Reads 16 values row by row; with Direct3D's row vectors the translation ends up in the last row.
D3DXMATRIX readFrameTransformMatrix(const XDataObject& obj) {
  XFieldCursor c(obj);
  D3DXMATRIX m;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) m.m[r][k] = c.number("frameMatrix");
  return m;
}

// Every list is validated before the triangle loop starts. The order of the reads on c matters
// too, since the positions come before the faces in the object's values.
MeshRecord buildMeshRecord(const XDataObject& mesh) {
  if (mesh.templateName != "Mesh") fail(mesh, "is not a Mesh");
  XFieldCursor c(mesh);
  MeshRecord rec;
  rec.name = mesh.name;
  xfile::BulkVector<D3DXVECTOR3> positions =
      readVectors<xfile::BulkVector<D3DXVECTOR3>>(c, "nVertices", "vertices");
  const auto nV = static_cast<std::uint32_t>(positions.size());
  const FaceSpan faces = checkFaces(c, "nFaces", "nFaceVertexIndices", nV, "vertices");
  const std::size_t nF = faces.faces;

  // Normals with their own per-face index lists, each as long as its face.
  xfile::ScratchArray<D3DXVECTOR3> normals;
  FaceSpan faceNormals;
  const XDataObject* normalObj = mesh.firstChild("MeshNormals");
  // Kept outside the block below because the triangle loop reads the normal indices through this
  // cursor again.
  std::optional<XFieldCursor> nc;
  if (normalObj) {
    nc.emplace(*normalObj);
    normals = readVectors<xfile::ScratchArray<D3DXVECTOR3>>(*nc, "nNormals", "normals");
    faceNormals = checkFaces(*nc, "nFaceNormals", "faceNormals",
                             static_cast<std::uint32_t>(normals.size()), "normals");
    if (faceNormals.faces != nF)
      fail(*normalObj, "has " + std::to_string(faceNormals.faces) + " face normal lists for " +
                           std::to_string(nF) + " faces");
    // Steps through both lists side by side, comparing only the counts and jumping over the
    // indices. The triangle loop relies on this: it takes one normal index for each vertex index.
    XFieldCursor fc(mesh);
    fc.seek(faces.start);
    nc->seek(faceNormals.start);
    for (std::size_t f = 0; f < nF; ++f) {
      const std::uint32_t k = fc.integer("nFaceVertexIndices"), kn = nc->integer("nFaceNormals");
      if (k != kn)
        fail(*normalObj, "face " + std::to_string(f) + " has " + std::to_string(kn) +
                             " normal indices for " + std::to_string(k) + " vertex indices");
      fc.seek(fc.position() + k);
      nc->seek(nc->position() + kn);
    }
  }

  xfile::BulkVector<D3DXVECTOR2> texcoords;
  if (const XDataObject* t = mesh.firstChild("MeshTextureCoords")) {
    XFieldCursor tc(*t);
    const std::uint32_t n = tc.count("nTextureCoords", 2);
    // Surplus coordinates are accepted and ignored; only the first nV are read.
    if (n < nV)
      fail(*t,
           "holds " + std::to_string(n) + " coordinates for " + std::to_string(nV) + " vertices");
    makeSized(texcoords, nV);
    for (std::uint32_t i = 0; i < nV; ++i) {
      texcoords[i].x = tc.number("textureCoords");
      texcoords[i].y = tc.number("textureCoords");
    }
  }

  xfile::BulkVector<D3DCOLOR> colors;
  if (const XDataObject* vc = mesh.firstChild("MeshVertexColors")) {
    XFieldCursor cc(*vc);
    const std::uint32_t n = cc.count("nVertexColors", 5);
    // Vertices that the list does not name stay opaque white. If a vertex is named twice, the
    // later entry wins.
    colors.assign(nV, 0xFFFFFFFFu);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t index = cc.integer("vertexColors");
      const float r = cc.number("indexColor"), g = cc.number("indexColor"),
                  b = cc.number("indexColor"), a = cc.number("indexColor");
      if (index >= nV)
        fail(*vc, "colour " + std::to_string(i) + " names vertex " + std::to_string(index) +
                      " of " + std::to_string(nV));
      colors[index] = packColor(r, g, b, a);
    }
  }

  // Materials and the attribute of each face: the list's face indices are checked here and
  // read again, in face order, as the triangles are made (face f >= nI repeats the last).
  std::optional<XFieldCursor> faceMaterials;
  std::uint32_t nI = 0;
  DWORD lastMaterial = 0;
  if (const XDataObject* ml = mesh.firstChild("MeshMaterialList")) {
    XFieldCursor m(*ml);
    const std::uint32_t nM = m.integer("nMaterials");
    nI = m.count("nFaceIndexes", 1);
    faceMaterials.emplace(*ml);
    // The second cursor is parked at the first face index, while m goes on to check the list.
    faceMaterials->seek(m.position());
    std::vector<const XDataObject*> mats;
    for (const auto& child : ml->children) {
      // A reference that resolves to an object is accepted like an inline child, so materials may
      // be defined elsewhere in the file.
      if (child.isReference && !child.object)
        fail(*ml, "the material reference '" + child.referenceName + "' names no object");
      if (child.object && child.object->templateName == "Material") mats.push_back(child.object);
    }
    // Makes mats[i] below valid for every i < nM; materials beyond nM are not read.
    if (nM > 0 && mats.size() < nM)
      fail(*ml,
           "names " + std::to_string(nM) + " materials but holds " + std::to_string(mats.size()));
    for (std::uint32_t i = 0; i < nI; ++i) {
      const std::uint32_t a = m.integer("faceIndexes");
      // With nM of 0 only index 0 is allowed, and it then names the default material added below.
      if (a >= std::max<std::uint32_t>(nM, 1))
        fail(*ml, "face " + std::to_string(i) + " uses material " + std::to_string(a) + " of " +
                      std::to_string(nM));
      // Ends up as the list's final entry. With 4 faces and a list holding just the index 2, all
      // four faces use material 2; without a list it stays 0.
      lastMaterial = a;
    }
    for (std::uint32_t i = 0; i < nM; ++i) rec.materials.push_back(readMaterial(*mats[i]));
  }
  if (rec.materials.empty()) rec.materials.push_back(defaultMaterial());

  // Vertices, split where one position meets a second normal, and the fans, in one pass.
  constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
  rec.positions = std::move(positions);
  makeSized(rec.sourcePositions, nV);
  // Vertex i starts as file position i. Split copies are appended from nV on, so the first nV
  // vertices keep their file numbering.
  for (std::uint32_t i = 0; i < nV; ++i) rec.sourcePositions[i] = i;
  rec.indices.reserve(faces.triangles * 3);
  rec.attributes.reserve(faces.triangles);
  xfile::ScratchArray<std::uint32_t> firstNormal;
  // Maps a position and normal pair to the vertex made for it, so that faces sharing the pair
  // share the vertex.
  std::unordered_map<std::uint64_t, std::uint32_t> splits;
  if (normalObj) {
    makeSized(firstNormal, nV);
    // Normal indices lie below a 32-bit count, so none of them can equal kUnset.
    firstNormal.fill(kUnset);
    // Positions that no face uses keep this zero normal.
    rec.normals.assign(nV, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    nc->seek(faceNormals.start);
    rec.fvf |= D3DFVF_NORMAL;
  }
  XFieldCursor fc(mesh);
  fc.seek(faces.start);
  std::vector<std::uint32_t> corner;
  for (std::size_t f = 0; f < nF; ++f) {
    const std::uint32_t k = fc.integer("nFaceVertexIndices");
    // The count was already matched with the face's own; it is read here only to move the cursor
    // to the indices.
    if (normalObj) nc->integer("nFaceNormals");
    // faceMaterials is dereferenced only while f < nI, and nI is above 0 only when the list
    // exists.
    const DWORD attribute = f < nI ? faceMaterials->integer("faceIndexes") : lastMaterial;
    corner.resize(k);
    for (std::uint32_t i = 0; i < k; ++i) {
      const std::uint32_t p = fc.integer("faceVertexIndices");
      if (!normalObj) {
        corner[i] = p;
        continue;
      }
      const std::uint32_t n = nc->integer("faceNormals");
      // The first normal met at a position takes the original vertex; each other one gets a copy.
      // If position 5 meets normals 2, 7 and 7, the first corner uses vertex 5, the second appends
      // a vertex and the third finds that one in splits.
      if (firstNormal[p] == kUnset) {
        firstNormal[p] = n;
        rec.normals[p] = normals[n];
        corner[i] = p;
      } else if (firstNormal[p] == n) {
        corner[i] = p;
      } else {
        // Position in the high half and normal in the low half, so different pairs cannot share a
        // key.
        const std::uint64_t key = (static_cast<std::uint64_t>(p) << 32) | n;
        auto [it, added] =
            splits.try_emplace(key, static_cast<std::uint32_t>(rec.positions.size()));
        if (added) {
          rec.positions.push_back(rec.positions[p]);
          rec.normals.push_back(normals[n]);
          rec.sourcePositions.push_back(p);
        }
        corner[i] = it->second;
      }
    }
    // A fan around corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). The winding of the
    // face is kept, and each triangle repeats the face's attribute.
    for (std::uint32_t i = 1; i + 1 < k; ++i) {
      rec.indices.push_back(corner[0]);
      rec.indices.push_back(corner[i]);
      rec.indices.push_back(corner[i + 1]);
      rec.attributes.push_back(attribute);
    }
  }
  // Colours and coordinates belong to file positions, so they wait until the splitting is done.
  // Each copy then takes its source's value, which lies below nV and is already in place.
  const std::size_t nVerts = rec.positions.size();
  if (!colors.empty()) {
    colors.resize(nVerts);
    for (std::size_t v = nV; v < nVerts; ++v) colors[v] = colors[rec.sourcePositions[v]];
    rec.colors = std::move(colors);
    rec.fvf |= D3DFVF_DIFFUSE;
  }
  if (!texcoords.empty()) {
    texcoords.resize(nVerts);
    for (std::size_t v = nV; v < nVerts; ++v) texcoords[v] = texcoords[rec.sourcePositions[v]];
    rec.texcoords = std::move(texcoords);
    rec.fvf |= D3DFVF_TEX1;
  }
  return rec;
}

// into.fvf decides which arrays grow and must be set before the first call. Fields the part lacks
// are filled with a zero normal, white or (0, 0), which keeps the arrays equally long; fields that
// into.fvf lacks are dropped.
void appendMeshRecord(MeshRecord& into, const MeshRecord& part, const D3DXMATRIX& world) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // An exact comparison: parts under the identity are copied bit for bit, with no transform and no
  // renormalising.
  const bool moved = !(world == identity);
  D3DXMATRIX normalMatrix;
  float det = 0.0f;
  D3DXMATRIX inverse;
  // Normals need the inverse transpose to stay perpendicular under uneven scaling. With x scaled
  // by 2, (1, 1, 0) becomes (0.5, 1, 0) before it is normalised. A singular matrix has no inverse,
  // so world itself is used.
  if (D3DXMatrixInverse(&inverse, &det, &world))
    D3DXMatrixTranspose(&normalMatrix, &inverse);
  else
    normalMatrix = world;
  // Both offsets must be taken before anything is appended, as they count what into already holds.
  const DWORD base = into.numVertices();
  const DWORD attrBase = static_cast<DWORD>(into.materials.size());
  const DWORD fvf = into.fvf;
  for (DWORD v = 0; v < part.numVertices(); ++v) {
    D3DXVECTOR3 p = part.positions[v];
    if (moved) D3DXVec3TransformCoord(&p, &part.positions[v], &world);
    into.positions.push_back(p);
    // Copied without an offset, so in a merged record these numbers still refer to each part's own
    // Mesh.
    into.sourcePositions.push_back(part.sourcePositions[v]);
    if (fvf & D3DFVF_NORMAL) {
      D3DXVECTOR3 n(0.0f, 0.0f, 0.0f);
      if ((part.fvf & D3DFVF_NORMAL) && !moved) {
        n = part.normals[v];
      } else if (part.fvf & D3DFVF_NORMAL) {
        D3DXVec3TransformNormal(&n, &part.normals[v], &normalMatrix);
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A zero normal stays zero instead of being divided by its length.
        if (len > 0.0f) n /= len;
      }
      into.normals.push_back(n);
    }
    if (fvf & D3DFVF_DIFFUSE)
      into.colors.push_back(part.fvf & D3DFVF_DIFFUSE ? part.colors[v] : 0xFFFFFFFFu);
    if (fvf & D3DFVF_TEX1)
      into.texcoords.push_back(part.fvf & D3DFVF_TEX1 ? part.texcoords[v]
                                                      : D3DXVECTOR2(0.0f, 0.0f));
  }
  // If into already has 100 vertices and 3 materials, the part's index 4 becomes 104 and its
  // attribute 1 becomes 4. Equal materials are not joined.
  for (auto i : part.indices) into.indices.push_back(i + base);
  for (auto a : part.attributes) into.attributes.push_back(a + attrBase);
  into.materials.insert(into.materials.end(), part.materials.begin(), part.materials.end());
}

namespace {

struct Placed {
  MeshRecord mesh;
  D3DXMATRIX world;
};

// Adds the frame's meshes to out in file order, going down into child frames as they are met. A
// frame without a matrix passes its parent's transform on unchanged.
void collectFrame(const XDataObject& frame, const D3DXMATRIX& parent, std::vector<Placed>& out) {
  D3DXMATRIX local;
  D3DXMatrixIdentity(&local);
  if (const XDataObject* m = frame.firstChild("FrameTransformMatrix"))
    local = readFrameTransformMatrix(*m);
  // Row vectors are multiplied from the left, so local applies first and the parent's transform
  // after it.
  const D3DXMATRIX world = local * parent;
  for (const auto& c : frame.children) {
    if (c.isReference || !c.object) continue;
    if (c.object->templateName == "Mesh")
      out.push_back({buildMeshRecord(*c.object), world});
    else if (c.object->templateName == "Frame")
      collectFrame(*c.object, world, out);
  }
}

}  // namespace

MeshRecord buildWholeFileMesh(const xfile::XFileDocument& document) {
  std::vector<Placed> parts;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (const auto& o : document.objects) {
    if (o->templateName == "Mesh")
      parts.push_back({buildMeshRecord(*o), identity});
    else if (o->templateName == "Frame")
      collectFrame(*o, identity, parts);
  }
  if (parts.empty()) throw XFileError("the file holds no mesh");
  // One unmoved mesh needs no copying. std::move is spelled out because a member of a vector
  // element is not moved implicitly on return.
  if (parts.size() == 1 && parts[0].world == identity) return std::move(parts[0].mesh);
  MeshRecord merged;
  merged.name = parts[0].mesh.name;
  // The union of all formats has to be complete before the first append: if only the second part
  // has normals, the first must still write its placeholders.
  for (const auto& p : parts) merged.fvf |= p.mesh.fvf;
  // Attribute offsets come from materials.size(), so the list has to start empty.
  merged.materials.clear();
  for (const auto& p : parts) appendMeshRecord(merged, p.mesh, p.world);
  return merged;
}

}  // namespace pelagor::d3dx
