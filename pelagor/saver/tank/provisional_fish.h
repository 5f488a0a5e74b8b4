// Stand-in of the fish's interface until the fish body is in the tree.
#pragma once

class CFish;

class CFishInterface {
 public:
  virtual ~CFishInterface() = default;
  virtual int DestroyMesh() { return 1; }
  virtual int RestoreMesh() { return 1; }
  virtual int InvalidateMesh() { return 1; }
  virtual int Render(float) { return 1; }
  virtual CFish* GetFish() { return nullptr; }
  void* m_mesh = nullptr;
  int m_species = 0;
  float m_position[3] = {0.0f, 0.0f, 0.0f};
  float m_step[3] = {0.0f, 0.0f, 0.0f};
};
