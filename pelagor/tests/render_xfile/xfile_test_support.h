// Helpers of the .X tests: parsing bytes, loading records, comparing them exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_model.h"
#include "render/xfile/xfile_reader.h"
#include "render/d3dx/xmesh/xhierarchy.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

namespace xtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Encoding {
  const char* name;
  pelagor::xfile::XWriteOptions options;
};

inline const std::vector<Encoding>& allEncodings() {
  using pelagor::xfile::XEncoding;
  static const std::vector<Encoding> list = {
      {"text", {XEncoding::Text, false, 32}},     {"text64", {XEncoding::Text, false, 64}},
      {"binary", {XEncoding::Binary, false, 32}}, {"binary64", {XEncoding::Binary, false, 64}},
      {"tzip", {XEncoding::Text, true, 32}},      {"bzip", {XEncoding::Binary, true, 32}},
      {"bzip64", {XEncoding::Binary, true, 64}}};
  return list;
}

// The message of the refusal, or "" when the bytes load as a whole-file mesh and hierarchy.
inline std::string refusal(const Bytes& bytes) {
  try {
    const auto doc = pelagor::xfile::parseXFile(bytes);
    pelagor::d3dx::loadHierarchy(*doc);
    pelagor::d3dx::buildWholeFileMesh(*doc);
    return "";
  } catch (const pelagor::xfile::XFileError& e) {
    return e.what();
  }
}

void expectSameMesh(const pelagor::d3dx::MeshRecord& a, const pelagor::d3dx::MeshRecord& b);
void expectSameFrames(const pelagor::d3dx::FrameRecord& a, const pelagor::d3dx::FrameRecord& b);

}  // namespace xtest
