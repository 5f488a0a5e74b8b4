// The reader on hand-written files: the tree it hands out, references, skipped parts.
#include <filesystem>
#include <fstream>

#include "assets/x_models.h"
#include "render/xfile/xfile_templates.h"
#include "tests/render_xfile/xfile_test_support.h"

using namespace pelagor;
using xtest::textBytes;

TEST(XFileReader, TreeOfObjectsWithNamesGuidsFieldsAndReferences) {
  const auto doc = xfile::parseXFile(
      textBytes("xof 0302txt 0064\n"
                "# a comment\n"
                "template Extra { <01234567-89AB-CDEF-0123-456789ABCDEF> DWORD a; [...] }\n"
                "Material Red { 1.0;0.0;0.0;1.0;; 5.0; 0;0;0;; 0;0;0;; }  // the material\n"
                "Frame Top { <11111111-2222-3333-4444-555555555555>\n"
                "  Extra { 7; \"seven\"; -2; .5; 1.; 2e3; }\n"
                "  { Red }\n"
                "  Frame Inner-1.b { }\n"
                "  { Nowhere }\n"
                "}\n"));
  // The template declaration leaves no object, so the material is at index 0 and the frame at
  // index 1.
  ASSERT_EQ(doc->objects.size(), 2u);
  const auto& top = *doc->objects[1];
  EXPECT_EQ(top.templateName, "Frame");
  EXPECT_EQ(top.templateGuid, xfile::standardTemplateGuid("Frame"));
  EXPECT_EQ(xfile::guidToString(top.guid), "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(top.location, "line 5");
  // Nested objects and references share one list in file order, so the indexes below follow the
  // text: Extra, Red, Inner-1.b, Nowhere.
  ASSERT_EQ(top.children.size(), 4u);
  const auto& extra = *top.children[0].object;
  EXPECT_EQ(extra.templateName, "Extra");
  EXPECT_EQ(extra.templateGuid, xfile::Guid{});  // declared inline only: not a standard one
  // The cursor hands out values strictly in order. The name passed in does not select a value:
  // three calls with "f" return .5, 1. and 2e3 one after another.
  xfile::XFieldCursor c(extra);
  EXPECT_EQ(c.integer("a"), 7u);
  EXPECT_EQ(c.text("s"), "seven");
  // integer() returns the bits unsigned, so -2 arrives as 0xFFFFFFFE and the cast brings the sign
  // back.
  EXPECT_EQ(static_cast<std::int32_t>(c.integer("n")), -2);
  EXPECT_EQ(c.number("f"), 0.5f);
  EXPECT_EQ(c.number("f"), 1.0f);
  EXPECT_EQ(c.number("f"), 2000.0f);
  EXPECT_EQ(c.remaining(), 0u);
  EXPECT_TRUE(top.children[1].isReference);
  // A resolved reference points at the very object in the document's list, not at a copy, so it is
  // valid only as long as the document.
  EXPECT_EQ(top.children[1].object, doc->objects[0].get());
  EXPECT_EQ(top.children[2].object->name, "Inner-1.b");
  EXPECT_TRUE(top.children[3].isReference);
  // An unknown name does not fail the parse. The child stays in the list with a null object and
  // its name, so code that walks children has to test the pointer before using it.
  EXPECT_EQ(top.children[3].object, nullptr);
  EXPECT_EQ(top.children[3].referenceName, "Nowhere");
}

TEST(XFileReader, ReferencesReachNestedFramesForAnimations) {
  const auto tree = d3dx::loadHierarchy(*xfile::parseXFile(xfile::writeXModel(
      [] {
        xfile::XModelDesc m;
        // Deep is a child of Outer and not a top-level object, so the animation finds its target
        // only if names are looked up through the whole tree.
        xfile::XFrameDesc outer{
            "Outer", false, xfile::kIdentity16, {}, {{"Deep", false, xfile::kIdentity16, {}, {}}}};
        m.frames.push_back(outer);
        // Key type 2 carries three numbers per key: here (0,0,0) at time 0 and (1,2,3) at time 10.
        m.animationSets.push_back(
            {"Set", {{"Anim", "Deep", {{2, {0, 10}, {{0, 0, 0}, {1, 2, 3}}}}}}});
        return m;
      }(),
      {})));
  ASSERT_EQ(tree.animationSets.size(), 1u);
  const auto& anim = tree.animationSets[0].animations[0];
  EXPECT_EQ(anim.target, "Deep");
  ASSERT_EQ(anim.keys.size(), 1u);
  EXPECT_EQ(anim.keys[0].times, (std::vector<std::uint32_t>{0, 10}));
  EXPECT_EQ(anim.keys[0].values[1], (std::vector<float>{1, 2, 3}));
}

TEST(XFileReader, UnknownObjectsAndInlineTemplatesAreSkippedAndMaterialReferencesResolve) {
  for (const auto& enc : xtest::allEncodings()) {
    SCOPED_TRACE(enc.name);
    const auto doc =
        xfile::parseXFile(xfile::writeXModel(assets::templatesAndReferencesModel(), enc.options));
    // Header, the unknown object, two materials, the frame: declarations leave no objects.
    ASSERT_EQ(doc->objects.size(), 5u);
    EXPECT_EQ(doc->objects[1]->templateName, "VendorExtra");
    const auto mesh = d3dx::buildWholeFileMesh(*doc);
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].material.Diffuse.r, 1.0f);
    EXPECT_EQ(mesh.materials[1].textureFilename, "white.bmp");
    EXPECT_EQ(mesh.materials[1].material.Diffuse.a, 0.5f);
    // The first face uses material 1 and the second material 0, so a loader that ignored the list
    // and filled in zeros or a rising count would be noticed.
    EXPECT_EQ(mesh.attributes, (std::vector<DWORD>{1, 0}));
  }
}

TEST(XFileReader, EmptyBinaryListsAreAccepted) {
  // A Frame holding an empty integer list and an empty float list.
  xtest::Bytes b = textBytes("xof 0302bin 0032");
  // In order: name token 1 with length 5 and "Frame", the opening brace 10, integer list 6 with
  // count 0, float list 7 with count 0, and the closing brace 11.
  const std::uint8_t body[] = {1, 0, 5, 0, 0, 0, 'F', 'r', 'a', 'm', 'e', 10, 0, 6,
                               0, 0, 0, 0, 0, 7, 0,   0,   0,   0,   0,   11, 0};
  b.insert(b.end(), std::begin(body), std::end(body));
  // The file is only parsed and not passed to refusal(), which also builds a mesh and would reject
  // a file that has none.
  const auto doc = xfile::parseXFile(b);
  ASSERT_EQ(doc->objects.size(), 1u);
  EXPECT_EQ(doc->objects[0]->fields.size(), 0u);
}

TEST(XFileReader, LongTokensAndLinesAcrossTheReadingWindow) {
  // The reader pulls a file through a window of a few hundred kilobytes: names, strings
  // and comments longer than that, and line numbers far down, must come out whole.
  const std::string longName(5000, 'n');
  const std::string longText(700'000, 't');
  std::string body = "xof 0303txt 0032\n";
  body += std::string(300'000, ' ') + "\n# " + std::string(400'000, 'c') + "\n";
  for (int i = 0; i < 20'000; ++i) body += "\n";
  body += "Frame " + longName + " { TextureFilename { \"" + longText + "\"; } }\n";
  const auto doc = xfile::parseXFile(textBytes(body));
  ASSERT_EQ(doc->objects.size(), 1u);
  EXPECT_EQ(doc->objects[0]->name, longName);
  EXPECT_EQ(doc->objects[0]->location, "line 20004");
  xfile::XFieldCursor c(*doc->objects[0]->firstChild("TextureFilename"));
  EXPECT_EQ(c.text("filename"), longText);
  EXPECT_NE(xtest::refusal(textBytes(body + "\n@")).find("at line 20006"), std::string::npos);
}

TEST(XFileReader, LargeBinaryListsFromAFile) {
  // A list far larger than the window, read from a file on disk.
  const auto model = assets::gridModel(200);
  const auto path =
      std::filesystem::path(std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".") /
      "large_grid.x";
  // The two variants cover 64-bit floats stored plainly and 32-bit floats behind compression. In
  // the first, the positions of 201 x 201 = 40401 vertices alone take 969624 bytes.
  for (const auto& enc : {xfile::XWriteOptions{xfile::XEncoding::Binary, false, 64},
                          xfile::XWriteOptions{xfile::XEncoding::Binary, true, 32}}) {
    const auto bytes = xfile::writeXModel(model, enc);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for reading.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const auto fromFile = d3dx::buildWholeFileMesh(*xfile::parseXFile(path));
    // The same bytes are parsed from memory, so any difference comes from the path through the
    // file.
    xtest::expectSameMesh(fromFile, d3dx::buildWholeFileMesh(*xfile::parseXFile(bytes)));
    EXPECT_EQ(fromFile.numVertices(), 201u * 201u);
    // The expected y is read from this same last vertex, so the comparison is about x and z: the
    // far corner arrived, in its place at the end of the list.
    EXPECT_EQ(fromFile.positions[201u * 201u - 1],
              D3DXVECTOR3(100.0f, fromFile.positions.back().y, 100.0f));
  }
}
