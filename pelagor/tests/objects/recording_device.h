// A device that keeps the transforms, stage states and render states set on it and records
// the calls that draw, for tests of the objects that drive the device.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/device_stubs.h"

// Stands in for a real device by keeping the last value set for each state in maps that a test
// reads directly. Objects under test can read back a transform that they or the test set earlier,
// so parent and child transforms combine as they would on hardware. Transforms, materials and
// clears are also logged in order in one list of strings; texture stage and render states are
// stored without a log entry.
class RecordingDevice : public StubDevice8 {
 public:
  // Starts the three main transforms at the identity, so that an object reading its parent's world
  // matrix gets a neutral one. Other states fail in GetTransform until they are set.
  RecordingDevice() {
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    transforms[D3DTS_WORLD] = identity;
    transforms[D3DTS_VIEW] = identity;
    transforms[D3DTS_PROJECTION] = identity;
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override {
    transforms[state] = *m;
    calls.push_back("SetTransform " + std::to_string(state));
    return D3D_OK;
  }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) override {
    auto it = transforms.find(state);
    if (it == transforms.end()) return D3DERR_INVALIDCALL;
    *m = it->second;
    return D3D_OK;
  }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    stageStates[{stage, type}] = value;
    return D3D_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    renderStates[state] = value;
    return D3D_OK;
  }
  HRESULT SetMaterial(const D3DMATERIAL8* material) override {
    this->material = *material;
    calls.push_back("SetMaterial");
    return D3D_OK;
  }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float z, DWORD) override {
    calls.push_back("Clear " + std::to_string(flags) + " " + std::to_string(color) + " " +
                    std::to_string(z));
    return D3D_OK;
  }
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override {
    *caps = {};
    caps->MaxTextureWidth = caps->MaxTextureHeight = 4096;
    return D3D_OK;
  }

  // A state never set returns a conspicuous marker and not 0, since 0 could pass for a real value.
  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
    auto it = stageStates.find({stage, type});
    return it == stageStates.end() ? 0xdeadbeefu : it->second;
  }

  // Matrices are held by value, so a caller may change or free its own after the call.
  std::map<int, D3DMATRIX> transforms;
  std::map<std::pair<DWORD, int>, DWORD> stageStates;
  std::map<int, DWORD> renderStates;
  D3DMATERIAL8 material{};
  std::vector<std::string> calls;
};
