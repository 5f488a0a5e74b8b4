// A tree of named frames at absolute positions, written out as frames that hold their offset
// to the parent; and the sums and scalings of bone weights the model builders share.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "assets/skin_builder.h"

namespace pelagor::assets {

// Children are kept in a list, so references to nodes stay valid while the tree grows.
struct FrameNode {
  std::string name;
  xfile::Float3 at{0, 0, 0};
  std::list<FrameNode> children;
  std::vector<xfile::XMeshDesc> meshes;
  FrameNode& Add(const std::string& n, xfile::Float3 p) {
    children.push_back(FrameNode{n, p, {}, {}});
    return children.back();
  }
};

inline xfile::XFrameDesc ToFrame(const FrameNode& n, xfile::Float3 parentAt) {
  xfile::XFrameDesc f;
  f.name = n.name;
  f.hasMatrix = true;
  f.matrix = Translation(Sub(n.at, parentAt));
  f.meshes = n.meshes;
  for (const FrameNode& c : n.children) f.children.push_back(ToFrame(c, n.at));
  return f;
}

inline Weights Join(Weights a, const Weights& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Weights Scaled(Weights w, float k) {
  for (auto& p : w) p.second *= k;
  return w;
}

}  // namespace pelagor::assets
