// Feeds arbitrary bytes to the .X reader, then to the mesh and hierarchy builders of what
// it accepts. Seed it with the generated models in every encoding (make_xfile_seeds).
#include <cstddef>
#include <cstdint>

#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_reader.h"
#include "render/d3dx/xmesh/xhierarchy.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelagor;
  try {
    const auto doc = xfile::parseXFile(std::span(data, size));
    try {
      d3dx::buildWholeFileMesh(*doc);
    } catch (const xfile::XFileError&) {
    }
    d3dx::loadHierarchy(*doc);
  } catch (const xfile::XFileError&) {
  }
  return 0;
}
