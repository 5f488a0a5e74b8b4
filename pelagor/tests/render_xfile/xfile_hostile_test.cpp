// Hostile and damaged files: each is refused with a message that names what and where.
#include <functional>

#include "assets/x_models.h"
#include "tests/render_xfile/xfile_test_support.h"

using namespace pelagor;
using xtest::Bytes;
using xtest::refusal;
using xtest::textBytes;

namespace {

// The mesh is left open: one triangle over three vertices with no closing brace. A case appends a
// child object and then the brace, or starts with "} AnimationSet" to close the mesh and carry on
// at the top level.
const std::string kTri = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";

Bytes text(const std::string& body) { return textBytes("xof 0302txt 0032\n" + body); }

// Binary token helpers.
void put16(Bytes& b, std::uint16_t v) {
  // Low byte first, the same order as put32: 0x0102 is stored as 02 01.
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  // The shifts are 0, 8, 16 and 24 bits, so 1000 (0x3E8) is stored as E8 03 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// These are exactly 16 characters with no line break, so the first token sits at byte offset 16.
// The offsets in the expected messages depend on that.
Bytes binary() { return textBytes("xof 0302bin 0032"); }
// A name is token 1, a 32-bit length and the characters without a terminator. "Frame" takes 2 + 4
// + 5 = 11 bytes, so the token after it starts at offset 27.
void name(Bytes& b, const std::string& n) {
  put16(b, 1);
  put32(b, static_cast<std::uint32_t>(n.size()));
  b.insert(b.end(), n.begin(), n.end());
}

// Each opening brace is matched by a closing one, so depth is the one thing wrong with the result.
// 65 levels is one more than the 64 that the message allows.
std::string deep(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "Frame {\n";
  for (int i = 0; i < levels; ++i) s += "}\n";
  return s;
}

// The file has to be compressed, because the damage below is done at fixed byte positions of the
// size fields and of the first compressed block.
Bytes compressedCube() {
  return xfile::writeXModel(assets::cubeModel(), {xfile::XEncoding::Text, true, 32});
}

}  // namespace

TEST(XFileHostile, TextAndStructureFaultsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // The integer cases sit right at the edge of the range: 4294967296 is 2^32, one more than 32
  // unsigned bits hold, and -2147483649 is one less than the smallest signed value. The oversized
  // counts are followed by only a few values, and the message gives the need in values: 1000000
  // vertices of three numbers make 3000000.
  const Case cases[] = {
      {"short header", textBytes("xof 0302"), "shorter than the 16-byte header"},
      {"no magic", textBytes("xaf 0302txt 0032\n"), "does not start with 'xof '"},
      {"version", textBytes("xof 0401txt 0032\n"), "format version '0401'"},
      {"float size", textBytes("xof 0302txt 0016\n"), "float size '0016'"},
      {"encoding", textBytes("xof 0302zip 0032\n"), "encoding 'zip '"},
      {"no mesh", text("Frame F { }"), "holds no mesh"},
      {"vertex count beyond the data", text("Mesh M { 1000000; 0;0;0;; 0; }"),
       "Mesh 'M' at line 2: nVertices of 1000000 needs 3000000 values but only"},
      {"face count beyond the data",
       text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 4000000000; 3;0,1,2;; }"),
       "nFaces of 4000000000 needs"},
      {"face index count beyond the data",
       text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 300;0,1,2;; }"),
       "nFaceVertexIndices of 300 needs"},
      {"face index out of range", text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,5;; }"),
       "face 0 index 5 is not below 3 vertices"},
      {"two-index face", text("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 2;0,1;, 4;0,1,2,0;; }"),
       "face 0 has 2 indices"},
      {"float as count", text("Mesh M { 1.5; 0;0;0;; }"), "nVertices is not an integer"},
      {"normal index out of range", text(kTri + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }"),
       "MeshNormals at line 2: face 0 index 1 is not below 1 normals"},
      {"face normal lists", text(kTri + "MeshNormals { 1; 0;0;1;; 0; } }"),
       "has 0 face normal lists for 1 faces"},
      {"face normal length", text(kTri + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"),
       "face 0 has 4 normal indices for 3 vertex indices"},
      {"texture coordinates", text(kTri + "MeshTextureCoords { 2; 0;0;, 1;1;; } }"),
       "holds 2 coordinates for 3 vertices"},
      {"colour index", text(kTri + "MeshVertexColors { 1; 9;1;1;1;1;; } }"),
       "colour 0 names vertex 9 of 3"},
      {"material index",
       text(kTri + "MeshMaterialList { 2; 1; 2; Material {1;1;1;1;;0;0;0;0;;0;0;0;;} "
                   "Material {1;1;1;1;;0;0;0;0;;0;0;0;;} } }"),
       "face 0 uses material 2 of 2"},
      {"missing material",
       text(kTri + "MeshMaterialList { 2; 1; 0; Material {1;1;1;1;;0;0;0;0;;0;0;0;;} } }"),
       "names 2 materials but holds 1"},
      {"dangling material reference", text(kTri + "MeshMaterialList { 1; 1; 0; { Gone } } }"),
       "material reference 'Gone' names no object"},
      {"short material", text(kTri + "MeshMaterialList { 1; 1; 0; Material {1;1;1;1;;0;} } }"),
       "specularColor is missing"},
      {"skin vertex index",
       text(kTri + "SkinWeights { \"B\"; 1; 7; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"),
       "vertex index 7 is not below 3 vertices"},
      {"skin weight count", text(kTri + "SkinWeights { \"B\"; 99999; 0; 1.0; } }"),
       "nWeights of 99999 needs"},
      {"skin without matrix", text(kTri + "SkinWeights { \"B\"; 1; 0; 1.0; } }"),
       "nWeights of 1 runs past the data"},
      {"animation key type",
       text(kTri +
            "} AnimationSet S { Animation A { { M } AnimationKey { 9; 1; 0; 3; 0,0,0;;; } } }"),
       "keyType 9"},
      {"animation value count",
       text(kTri + "} AnimationSet S { Animation A { AnimationKey { 2; 1; 0; 2; 0,0,0;;; } } }"),
       "key 0 has 2 values where its type needs 3"},
      {"animation key count",
       text(kTri +
            "} AnimationSet S { Animation A { AnimationKey { 0; 50000; 0; 4; 1,0,0,0;;; } } }"),
       "nKeys of 50000 needs"},
      {"second animation target", text(kTri + "} AnimationSet S { Animation A { { M } { M } } }"),
       "names a second frame 'M'"},
      {"nesting", text(deep(65)), "nest deeper than 64"},
      {"open string", text("Frame F { TextureFilename { \"abc; } }"),
       "a string runs past the end of the data at line 2"},
      {"open object", text("Frame F {\n Mesh M {\n 3;"),
       "the data ends inside Mesh 'M' that starts at line 3"},
      {"stray character", text("Frame F {\n @ }"), "an unexpected character '@' at line 3"},
      {"huge integer", text("Frame F { 99999999999; }"),
       "an integer is malformed or out of range at line 2"},
      {"bad number", text("Frame F { 1.2.3; }"), "a number is malformed at line 2"},
      {"huge integer among numbers, after comments",
       text("Frame F {\n 1; # one\n 2; // two\n 3, 4294967296; }"),
       "an integer is malformed or out of range at line 5"},
      {"integer below the range among numbers", text("Frame F { 1, -2147483649; }"),
       "an integer is malformed or out of range at line 2"},
      {"long integer among numbers", text("Frame F { 1, 123456789012345678901234; }"),
       "an integer is malformed or out of range at line 2"},
      {"bad number among numbers", text("Frame F {\n 1;\n 2.5;\n 1e; }"),
       "a number is malformed at line 5"},
      {"bad GUID", text("Frame F { <1234-5678> }"), "a GUID is malformed"},
      {"template inside an object",
       text("Frame F { template T { <01234567-89AB-CDEF-0123-456789ABCDEF> } }"),
       "a template declaration inside a data object"},
      {"open template", text("template T { <01234567-89AB-CDEF-0123-456789ABCDEF> DWORD a;"),
       "a template declaration does not end"},
      {"bad reference", text("Frame F { { 12 } }"), "a reference must be '{ Name }'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted file gives an empty string, in which no message can be found, so a fault that
    // slips through fails here too. Only part of the text has to match, and the full refusal is
    // printed on failure.
    EXPECT_NE(refusal(c.bytes).find(c.message), std::string::npos) << refusal(c.bytes);
  }
}

TEST(XFileHostile, BinaryFaultsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // Each case builds its bytes up to the point of the fault and stops there, so the cut-off cases
  // end with the data itself.
  std::vector<Case> cases;
  {
    Bytes b = binary();
    put16(b, 1);
    // The name claims 1000 characters and one follows. The token takes offsets 16 and 17, so the
    // reported offset 18 is where the length starts.
    put32(b, 1000);
    b.push_back('M');
    cases.push_back(
        {"name past the data", b, "a name runs past the end of the data at byte offset 18"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    put16(b, 6);
    // 0x40000000 values of four bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic. A
    // size check done in 32 bits would take the list as empty, so this count also guards the width
    // of that calculation.
    put32(b, 0x40000000u);
    put32(b, 1);
    cases.push_back(
        {"integer list past the data", b, "a list of 1073741824 values runs past the end"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    put16(b, 7);
    // Three floats of 32 bits need 12 bytes, but only the four written next are there.
    put32(b, 3);
    put32(b, 0);
    cases.push_back({"float list past the data", b, "a list of 3 values runs past the end"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    put16(b, 2);
    put32(b, 50);
    b.push_back('x');
    cases.push_back({"string past the data", b, "a string runs past the end of the data"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    // The header ends at 16, the name at 27 and the opening brace at 29, which is the offset the
    // message must give for token 99.
    put16(b, 99);
    cases.push_back({"unknown token", b, "an unknown token 99 at byte offset 29"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    put16(b, 3);
    // Only two bytes follow the integer token, half of a 32-bit value.
    put16(b, 1);
    cases.push_back({"cut integer", b, "an integer runs past the end of the data"});
  }
  {
    Bytes b = binary();
    name(b, "Frame");
    put16(b, 10);
    // A token is two bytes wide, so a single byte at the end cannot be read as one.
    b.push_back(1);
    cases.push_back({"half token", b, "a token runs past the end of the data"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(refusal(c.bytes).find(c.message), std::string::npos) << refusal(c.bytes);
  }
}

TEST(XFileHostile, CompressedFaultsAreRefused) {
  const Bytes good = compressedCube();
  // The undamaged file must load first; otherwise the refusals below could come from the file
  // itself and not from the damage.
  ASSERT_EQ(refusal(good), "");
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // The edits rely on this layout: bytes 16 to 19 hold the total inflated size, low byte first and
  // counting the header; byte 20 is the low byte of the first block's inflated size; CK starts at
  // 24 and the deflate data at 26. Setting byte 19 to 0x7F thus declares more than two billion
  // bytes, and a total of 4 is less than the 16-byte header alone.
  const Case cases[] = {
      {"declared size beyond the limit", [](Bytes& b) { b[19] = 0x7F; }, "exceeds the limit"},
      {"declared size too small", [](Bytes& b) { b[16] = 4, b[17] = b[18] = b[19] = 0; },
       "smaller than the header"},
      {"declared size larger than the blocks",
       [](Bytes& b) { b[17] = static_cast<std::uint8_t>(b[17] + 1); }, "but the header declares"},
      {"no CK", [](Bytes& b) { b[24] = 'X'; }, "block 0 does not start with CK"},
      {"block inflates beyond its size",
       [](Bytes& b) { b[20] = static_cast<std::uint8_t>(b[20] - 10); },
       "block 0 inflates beyond its declared size"},
      {"block shorter than its size",
       [](Bytes& b) {
         // Both sizes go up by one so that they still agree with each other. The only thing left
         // to notice is that the block inflates to one byte less than it declares.
         b[20] = static_cast<std::uint8_t>(b[20] + 1);
         b[16] = static_cast<std::uint8_t>(b[16] + 1);  // the declared total follows
       },
       "block 0 is shorter than its declared size"},
      {"block past the data", [](Bytes& b) { b.erase(b.end() - 5, b.end()); },
       "block 0 runs past the data"},
      {"damaged deflate data",
       [](Bytes& b) {
         // The sizes and the CK mark stay intact, so the block reaches the inflater. A first byte
         // of 0xFF selects deflate block type 3, which is reserved, so decoding cannot succeed.
         for (std::size_t i = 26; i < 40; ++i) b[i] = 0xFF;
       },
       "block 0 is damaged"},
      {"no size", [](Bytes& b) { b.erase(b.begin() + 18, b.end()); },
       "the uncompressed size is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case damages its own copy, so the edits do not add up.
    Bytes b = good;
    c.damage(b);
    EXPECT_NE(refusal(b).find(c.message), std::string::npos) << refusal(b);
  }
}

TEST(XFileHostile, ObjectCountIsLimited) {
  // Thousands of siblings are fine; only depth and the overall count are limited.
  std::string body = "Frame F {\n";
  for (int i = 0; i < 5000; ++i) body += "Frame { 1; }\n";
  // The triangle mesh is needed because a file without a mesh is refused, and that would hide the
  // result for the siblings.
  body += "}\n" + kTri + "}";
  EXPECT_EQ(refusal(text(body)), "");
  std::string many;
  // "F{}\n" is four characters, and the 8 spare bytes leave room for the one object beyond the
  // limit.
  many.reserve(xfile::kMaxObjects * 4 + 8);
  for (std::size_t i = 0; i <= xfile::kMaxObjects; ++i) many += "F{}\n";
  EXPECT_NE(refusal(text(many)).find("more than 250000 data objects at line 250002"),
            std::string::npos)
      << refusal(text(many));
}
