/*
 * Finds faces that touch along an edge, by position rather than by vertex number. BuildPointReps
 * first gives vertices at nearly the same place a common representative, then BuildAdjacency
 * matches edges by their pairs of representatives. Faces thus count as neighbours even where a
 * seam in normals or texture coordinates duplicates the vertices.
 */
#include "render/d3dx/mesh/mesh_adjacency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "render/d3dx/mesh/d3dx_mesh_constants.h"

namespace {

struct Point {
  float x, y, z;
};

// Needs the position in the first 12 bytes of each vertex; copying avoids any alignment demand on
// the raw buffer.
Point PositionAt(const BYTE* vertices, UINT stride, DWORD v) {
  Point p;
  std::memcpy(&p, vertices + size_t{v} * stride, sizeof p);
  return p;
}

}  // namespace

std::vector<DWORD> BuildPointReps(const BYTE* vertices, DWORD numVertices, UINT stride,
                                  float epsilon) {
  std::vector<Point> points(numVertices);
  for (DWORD v = 0; v < numVertices; ++v) points[v] = PositionAt(vertices, stride, v);
  std::vector<DWORD> order(numVertices);
  std::iota(order.begin(), order.end(), 0u);
  // Sorted by x; NaN (from broken data) sorts last, so the order stays a strict one.
  auto key = [&points](DWORD v) {
    const float x = points[v].x;
    return std::isnan(x) ? std::numeric_limits<float>::infinity() : x;
  };
  // Stable, so vertices with equal x stay in number order and the lower number is visited first.
  std::stable_sort(order.begin(), order.end(),
                   [&key](DWORD a, DWORD b) { return key(a) < key(b); });
  std::vector<DWORD> reps(numVertices);
  std::iota(reps.begin(), reps.end(), 0u);
  // Sweep along x: only vertices within epsilon in x can be the same point.
  size_t windowStart = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const Point& p = points[order[i]];
    while (key(order[windowStart]) < key(order[i]) - epsilon) ++windowStart;
    for (size_t j = windowStart; j < i; ++j) {
      const DWORD other = order[j];
      const Point& q = points[other];
      if (std::abs(q.y - p.y) <= epsilon && std::abs(q.z - p.z) <= epsilon &&
          std::abs(q.x - p.x) <= epsilon) {
        // Takes over the other vertex's representative: of vertices 2, 5 and 9 at one position, 5
        // takes 2 and 9 takes min(9, 2, 2) = 2. NaN fails the comparisons above, so such a vertex
        // keeps its own number.
        reps[order[i]] = std::min(reps[order[i]], reps[other]);
      }
    }
  }
  return reps;
}

std::vector<DWORD> BuildAdjacency(const BYTE* vertices, DWORD numVertices, UINT stride,
                                  const std::vector<DWORD>& indices, float epsilon) {
  const size_t numFaces = indices.size() / 3;
  std::vector<DWORD> adjacency(numFaces * 3, D3DX_UNUSED_ADJACENCY);
  const std::vector<DWORD> reps = BuildPointReps(vertices, numVertices, stride, epsilon);
  // First face seen on each edge, by its two points (lower first).
  std::unordered_map<std::uint64_t, std::uint64_t> open;
  open.reserve(numFaces * 2);
  for (size_t f = 0; f < numFaces; ++f) {
    const DWORD* tri = &indices[f * 3];
    // reps has one entry per vertex, so a larger index would read past it.
    if (tri[0] >= numVertices || tri[1] >= numVertices || tri[2] >= numVertices) continue;
    for (int e = 0; e < 3; ++e) {
      DWORD a = reps[tri[e]];
      DWORD b = reps[tri[(e + 1) % 3]];
      // Both ends are the same point, so this edge has no length to share.
      if (a == b) continue;
      if (a > b) std::swap(a, b);
      const std::uint64_t key = (std::uint64_t{a} << 32) | b;
      // Face and edge in one number. For faces (0,1,2) and (2,1,3), edge 1-2 is entry 1 and then
      // entry 3, so adjacency[1] becomes 1 and adjacency[3] becomes 0.
      const std::uint64_t here = f * 3 + e;
      auto [it, inserted] = open.try_emplace(key, here);
      if (inserted) continue;
      const std::uint64_t there = it->second;
      if (there == D3DX_UNUSED_ADJACENCY) continue;  // already paired
      // Keeps a face that runs over the same edge twice from becoming its own neighbour.
      if (there / 3 != f) {
        adjacency[there] = static_cast<DWORD>(f);
        adjacency[here] = static_cast<DWORD>(there / 3);
      }
      // Closes the edge, so a third face on it finds no partner there.
      it->second = D3DX_UNUSED_ADJACENCY;
    }
  }
  return adjacency;
}
