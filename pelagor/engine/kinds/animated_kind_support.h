// What the animated kinds (skinned mesh, scene placed as an object, aquarium) share: the
// build of their invisible pick box, the wireframe editor box, the key time, the track
// chunks of their stored images.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/chunk_container.h"

class CFrame;
class CKeyTrack;

// The shared build steps with a pick box of the given edge (invisible, device copy made).
void BuildPickBox(CFrame* frame, float edge);
// The pick box drawn as a wireframe when row is 0 and the editor shows object boxes.
void DrawEditorBox(CFrame* frame, int row);
// k: the current scene's key rate x its time.
float CurrentKeyTime();
// The current scene's time and key rate (for recorded keys).
float CurrentSceneTime();
float CurrentKeyRate();

// A track's saved image as a chunk; a chunk read back into the track when present.
void SaveTrackChunk(CChunkContainer& image, int id, CKeyTrack& track);
void LoadTrackChunk(const CChunkContainer& image, int id, CKeyTrack& track);
// The serialised container as a new block owned by the caller.
std::uint8_t* TakeImage(CChunkContainer& image, int* size);
