// Bundles: round trips, files that cannot be carried, older bundles with gaps, hostile
// images, and extraction that never writes outside its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/datapack/bundle.h"
#include "tests/platform/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Copies the serialized bytes into a vector, so an image can outlive its container or be cut and
// altered by a test.
std::vector<std::uint8_t> Image(CChunkContainer& c) {
  int size = 0;
  const std::uint8_t* p = c.Serialize(&size);
  return std::vector<std::uint8_t>(p, p + size);
}

// A bundle as any build may have written it: a path list and the chunks given.
CChunkContainer HandMade(const std::vector<std::string>& paths,
                         const std::vector<std::pair<int, std::string>>& chunks) {
  // Each path is stored under its position in the list, counting from 0, and its length includes
  // the terminating NUL.
  CChunkContainer list;
  for (std::size_t i = 0; i < paths.size(); ++i)
    list.SetChunk(static_cast<int>(i), paths[i].c_str(), static_cast<int>(paths[i].size() + 1));
  // The path list is a container of its own, serialized into one chunk of the bundle. The other
  // chunk ids come straight from the caller, so a test can leave gaps or orphans.
  CChunkContainer bundle;
  const std::vector<std::uint8_t> image = Image(list);
  bundle.SetChunk(kBundlePathListChunk, image.data(), static_cast<int>(image.size()));
  for (const auto& [id, bytes] : chunks)
    bundle.SetChunk(id, bytes.data(), static_cast<int>(bytes.size()));
  return bundle;
}

std::string Text(const std::uint8_t* p, int size) {
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(size))
           : std::string("<none>");
}

std::string FileText(const CBundle& bundle, std::size_t index) {
  int size = 0;
  const std::uint8_t* p = bundle.FileData(index, &size);
  return Text(p, size);
}

std::string FoundText(const CBundle& bundle, const std::string& name) {
  int size = 0;
  const std::uint8_t* p = bundle.FindFile(name, &size);
  return Text(p, size);
}

std::string ProjectText(const CBundle& bundle) {
  int size = 0;
  const std::uint8_t* p = bundle.ProjectImage(&size);
  return Text(p, size);
}

// Lists files and folders at every depth by their path relative to the folder. The set makes the
// result independent of the order in which the directory is walked. The folder must exist, or the
// iterator throws.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(e.path(), folder).string());
  return names;
}

TEST(Bundle, RoundTripLeavesOutFilesItCannotCarryAndKeepsPathsAndChunksInStep) {
  TempEnv env;
  env.WriteFile("a/Fish.X", "fish model");
  env.WriteFile("a/empty.bmp", "");
  env.WriteFile("b/rock.jpg", "rock picture");
  // Only the first and last entries can be carried: the second was never written and the third has
  // no bytes.
  const std::vector<std::string> listed = {env.Path("a/Fish.X"), env.Path("gone/lost.x"),
                                           env.Path("a/empty.bmp"), env.Path("b/rock.jpg")};
  BundleBuildReport report;
  CChunkContainer built = BuildBundle(listed, &report);
  // Absent and empty files are both reported as missing, in the order they were listed.
  EXPECT_EQ(report.missing, (std::vector<std::string>{listed[1], listed[2]}));

  // The same bundle goes through both storage forms, and Read has to be told which one it is
  // given.
  for (const bool compressed : {false, true}) {
    std::vector<std::uint8_t> image;
    if (compressed)
      ASSERT_TRUE(built.SerializeCompressed(image));
    else
      image = Image(built);
    CBundle bundle;
    ASSERT_TRUE(bundle.Read(image.data(), image.size(), compressed));
    EXPECT_EQ(bundle.Paths(), (std::vector<std::string>{listed[0], listed[3]}));
    // The rock picture was fourth in the input and is second here, at index 1. Had the paths
    // closed up without their chunks, this index would give other data or none.
    EXPECT_EQ(FileText(bundle, 1), "rock picture");
    // By file name, ignoring case and folders.
    EXPECT_EQ(FoundText(bundle, "c:\\elsewhere\\ROCK.JPG"), "rock picture");
    EXPECT_EQ(FoundText(bundle, "fish.x"), "fish model");
    EXPECT_EQ(FoundText(bundle, "lost.x"), "<none>");
    EXPECT_EQ(ProjectText(bundle), "<none>");
  }
}

TEST(Bundle, OlderBundlesWithAGapAreReadAsTheyWereWritten) {
  // An older build listed a missing file without a chunk: the later files moved up one chunk,
  // and the reader counts every listed path as those bundles expect.
  CChunkContainer old = HandMade({"c:\\a\\one.x", "c:\\a\\missing.x", "c:\\a\\three.x"},
                                 {{1, "one"}, {3, "three"}, {kBundleProjectChunk, "P3"}});
  CBundle bundle;
  // The path at index i belongs to chunk i + 1. "three.x" has index 2 and so reads chunk 3, while
  // "missing.x" points at chunk 2, which is absent, and yields nothing without shifting its
  // neighbours.
  ASSERT_TRUE(bundle.Take(std::move(old)));
  EXPECT_EQ(FoundText(bundle, "one.x"), "one");
  EXPECT_EQ(FoundText(bundle, "missing.x"), "<none>");
  EXPECT_EQ(FoundText(bundle, "three.x"), "three");
  EXPECT_EQ(ProjectText(bundle), "P3");
}

TEST(Bundle, HostileImagesAreRefusedOrReadWithinTheirBytes) {
  CChunkContainer many_paths;
  {
    CChunkContainer list;
    // The length of 4 counts the NUL after "x.x". With 12,000 entries the list is longer than
    // kBundleMaxPaths, and the case below expects the count to stop at that limit.
    for (int i = 0; i < 12000; ++i) list.SetChunk(i, "x.x", 4);
    const std::vector<std::uint8_t> image = Image(list);
    many_paths.SetChunk(0, image.data(), static_cast<int>(image.size()));
  }
  CChunkContainer no_list = HandMade({}, {{1, "orphan"}});
  // HandMade has already stored a serialized list without entries in chunk 0; this replaces it
  // with no bytes at all.
  no_list.SetChunk(0, nullptr, 0);
  CChunkContainer garbage_list;
  // Four bytes that are not a container, put where the path list belongs. The bundle must then
  // show no paths.
  garbage_list.SetChunk(0, "\xff\xff\xff\x7f", 4);
  CChunkContainer unterminated = HandMade({}, {});
  {
    CChunkContainer list;
    // With a length of 3 the stored path has no terminator, so the reader has to end it at the
    // chunk's length.
    list.SetChunk(0, "abc", 3);  // no NUL
    const std::vector<std::uint8_t> image = Image(list);
    unterminated.SetChunk(0, image.data(), static_cast<int>(image.size()));
    unterminated.SetChunk(1, "data", 4);
  }
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    bool readable;
    std::size_t paths;
  };
  std::vector<std::uint8_t> truncated = Image(many_paths);
  truncated.resize(truncated.size() / 2);
  const std::vector<Case> cases = {
      {"no container", {1, 2, 3}, false, 0},
      {"truncated", truncated, false, 0},
      {"10,000 paths at most", Image(many_paths), true, kBundleMaxPaths},
      {"empty path list", Image(no_list), false, 0},
      {"path list no container", Image(garbage_list), true, 0},
      {"unterminated path", Image(unterminated), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBundle bundle;
    bundle.Read(c.image.data(), c.image.size(), false);
    EXPECT_EQ(bundle.Paths().size(), c.paths);
    int size = 0;
    // Asks for the data of every path that was accepted, including the many that have no chunk
    // behind them, so lookups on damaged bundles are exercised as well as reading.
    for (std::size_t i = 0; i < bundle.Paths().size(); ++i) bundle.FileData(i, &size);
  }
  // The container was only serialized for the table above, so it can still be moved in here. The
  // path without a terminator must be found by name and lead to chunk 1.
  CBundle bundle;
  ASSERT_TRUE(bundle.Take(std::move(unterminated)));
  EXPECT_EQ(FoundText(bundle, "abc"), "data");
}

TEST(Bundle, ExtractionWritesOnlyIntoItsFolder) {
  TempEnv env;
  const std::string folder = env.Path("out/temp");
  // The first file's name once meant a fixed place outside: it goes into the folder too.
  CChunkContainer hostile =
      HandMade({"c:\\windows\\sound32.dll", "../../escape.txt", "..\\..\\escape2.txt", "c:\\a\\..",
                ".", "", "c:\\a\\sub\\", "/abs/olute/ok.x", "c:\\keep\\Scene.X2"},
               {{1, "dll"},
                {2, "e1"},
                {3, "e2"},
                {4, "dots"},
                {5, "dot"},
                {6, "empty"},
                {7, "dir"},
                {8, "ok"},
                {9, "scene"}});
  CBundle bundle;
  ASSERT_TRUE(bundle.Take(std::move(hostile)));
  // Only the last component of a path names the output file, with both slash and backslash as
  // separators. "..\\..\\escape2.txt" becomes "temp/escape2.txt" and "/abs/olute/ok.x" becomes
  // "temp/ok.x".
  const ExtractReport report = ExtractBundle(bundle, folder);
  EXPECT_EQ(Entries(env.Path("out")),
            (std::set<std::string>{"temp", "temp/sound32.dll", "temp/escape.txt",
                                   "temp/escape2.txt", "temp/ok.x", "temp/Scene.X2"}));
  EXPECT_EQ(Entries(env.Path("config")), std::set<std::string>{});
  EXPECT_EQ(report.written, 5);
  // The four skipped paths leave no usable file name: one ends in "..", one is ".", one is empty
  // and one ends in a separator. They are counted as skipped, not as failed.
  EXPECT_EQ(report.skipped.size(), 4u);
  EXPECT_TRUE(report.failed.empty());
}

TEST(Bundle, MediaFilesAreKnownByExtensionInAnyCase) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"a.X", true},        {"b.jpg", true},  {"c.BMP", true},      {"d.png", true},
      {"e.tga", true},      {"f.ppm", true},  {"g.DDS", true},      {"scene.X2", false},
      {"music.mp3", false}, {"noext", false}, {"c:\\x.y\\z", false}};
  // The whole extension has to match, so "scene.X2" is not taken for an ".X" file. In "c:\\x.y\\z"
  // the dot belongs to the folder, so the file has no extension.
  for (const auto& [name, media] : cases) EXPECT_EQ(IsMediaFile(name), media) << name;
}

}  // namespace
