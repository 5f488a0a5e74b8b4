// The texture id space: one integer names a loaded file, a render target or a camera's
// picture, and the texture library turns it into a device texture at draw time.
#pragma once

namespace texture_ids {

inline constexpr int kNone = 0;        // 0 or negative: no texture
inline constexpr int kFirstEntry = 1;  // 1 ... 999: loaded files
inline constexpr int kLastEntry = 999;
inline constexpr int kEntrySlots = 1000;    // slot 0 unused
inline constexpr int kNoSlotSystem = 1234;  // Load: first free slot, filtered loader
inline constexpr int kCubeBase = 1000;      // 1001 ... 1029: cube targets 1 ... 29
inline constexpr int kFirstCube = 1001;
inline constexpr int kLastCube = 1029;
inline constexpr int kCubeSlots = 30;
inline constexpr int kSceneBase = 2000;  // 2001 ... 2049: project scenes 1 ... 49
inline constexpr int kFirstScene = 2001;
inline constexpr int kLastScene = 2049;
inline constexpr int kDefaultTexture = 2099;  // "Default Texture": the mesh's own textures
inline constexpr int kCameraBase = 2100;      // 2100 ... 2119: cameras 0 ... 19
inline constexpr int kLastCamera = 2119;
inline constexpr int kLastFetchable = 3000;

}  // namespace texture_ids
