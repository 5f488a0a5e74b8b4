/*
 * Sets up, swims and draws one fish. The first Render runs Setup, which draws the random size and
 * heading, finds the model's named frames and points them at the fish's own bend matrices. Every
 * Render then calls Swim and Bend, places the model, updates all frames and draws the parts one by
 * one in an order that depends on the camera. The frame pointers belong to the mesh, so
 * DestroyMesh drops them before clearing it. A fish that cannot be drawn goes on swimming.
 */
#include "saver/fish/fish.h"

#include <cmath>
#include <set>
#include <string>

#include "saver/app/camera_sway.h"
#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_vector.h"
#include "saver/tankcore/fish_table.h"
#include "engine/materials/material_hooks.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/skinning/skinned_mesh.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_state.h"

namespace {

// Reads the tank's extent when the fish is constructed, so the extent must be set before. Separate
// statements fix the order of the three random draws.
D3DXVECTOR3 RandomStartPosition() {
  const int* box = g_tankState.extent;
  const float x = RandomRange(0.0f, static_cast<float>(box[0]), 250);
  const float y = RandomRange(0.0f, static_cast<float>(box[1]), 250);
  const float z = RandomRange(0.0f, static_cast<float>(box[2]), 250);
  return {x, y, z};
}

void Identity(D3DXMATRIX* m, int count) {
  for (int i = 0; i < count; ++i) D3DXMatrixIdentity(&m[i]);
}

// Reports a missing file once for the whole run.
void ReportOnce(const char* what, const std::string& name) {
  static std::set<std::string> reported;
  // The kind of file is part of the key, so a model and a skin of the same name are reported
  // separately.
  if (!reported.insert(std::string(what) + '\n' + name).second) return;
  MessageF("The fish %s \"%s\" could not be loaded; fish of this kind are not drawn.", what,
           name.c_str());
}

// Draws one part frame and its children, not the frames beside it.
HRESULT DrawPart(CSkinnedMesh& mesh, SkinFrame* frame) {
  SkinFrame* sibling = frame->sibling;
  // DrawFrames also follows siblings, so the link is cut for the call. It is restored before the
  // result is looked at, as a lost link would drop the frames beside it from the tree.
  frame->sibling = nullptr;
  const HRESULT hr = mesh.DrawFrames(frame, nullptr, 0, 0);
  frame->sibling = sibling;
  return hr;
}

}  // namespace

CFish::CFish() : CFishInterface(RandomStartPosition()) {
  // Bend may leave a matrix unwritten, so each one needs a valid value before a frame points at
  // it.
  Identity(m_segmentBend, 5);
  Identity(m_tailBend, 3);
  D3DXMatrixIdentity(&m_rest);
  D3DXMatrixIdentity(&m_dorsalRest);
  Identity(m_flutter, 3);
  Identity(m_spines, 3);
  Identity(m_rightBend, 3);
  Identity(m_leftBend, 3);
  D3DXMatrixIdentity(&m_sideFin);
  Identity(m_jawBend, 2);
  D3DXMatrixIdentity(&m_eyeBend);
  D3DXMatrixIdentity(&m_model);
  // Points into this same object, so it holds only while the fish stays at its address.
  m_heading.speedLink = &m_speed;
  m_motion = std::make_unique<CFishMotion>(this);
}

CFish::~CFish() = default;

FishBodyKind& CFish::Row() {
  if (m_bodyKind) return *m_bodyKind;
  // The default row lives in the species table, which must be built before row 0 is asked for.
  BuildSpeciesTable();
  return *BodyKindRow(0);
}

bool CFish::Drawable() const {
  if (!m_mesh || !m_mesh->m_current) return false;
  const FishSpecies* species = SpeciesSlot(m_species);
  // Without a species, or with one that names no skin file, a loaded model is enough.
  return !species || species->skinFile.empty() || species->textureId > 0;
}

HRESULT CFish::DestroyMesh() {
  // The frames go with the mesh data: forget them so that nothing reaches freed frames.
  for (SkinFrame** group : {m_segments, m_parts}) {
    for (int i = 0; i < 5; ++i) group[i] = nullptr;
  }
  for (SkinFrame** group :
       {m_finGroup2, m_finGroup3, m_finGroup4, m_tail, m_rightPectoral, m_leftPectoral}) {
    for (int i = 0; i < 3; ++i) group[i] = nullptr;
  }
  m_eyes[0] = m_eyes[1] = nullptr;
  m_jaw[0] = m_jaw[1] = nullptr;
  if (m_mesh) m_mesh->Clear();
  return 1;
}

HRESULT CFish::RestoreMesh() { return 1; }

HRESULT CFish::InvalidateMesh() {
  if (m_mesh) m_mesh->ReleaseDevice();
  return 1;
}

void CFish::ReportMissingFiles() const {
  const FishSpecies* species = SpeciesSlot(m_species);
  if (m_mesh && !m_mesh->m_current) {
    std::string name = species ? species->meshFile : std::string();
    // Without a species file name, the path the mesh was loaded from identifies the model.
    if (name.empty() && m_mesh) name = m_mesh->m_sourcePath;
    ReportOnce("model", name);
  }
  if (species && !species->skinFile.empty() && species->textureId <= 0) {
    ReportOnce("skin", species->skinFile);
  }
}

void CFish::FindFrames() {
  SkinFrame* root = m_mesh ? m_mesh->m_rootFrame : nullptr;
  auto find = [root](const char* name) { return CSkinnedMesh::FindFrame(root, name); };
  auto findAll = [&](SkinFrame** out, std::initializer_list<const char*> names) {
    int i = 0;
    for (const char* name : names) out[i++] = find(name);
  };
  findAll(m_segments, {"b1", "b2", "b3", "b4", "b5"});
  findAll(m_finGroup2, {"p2", "p2_2", "p2_3"});
  findAll(m_finGroup3, {"p3_1", "p3_2", "p3_3"});
  findAll(m_finGroup4, {"p4_1", "p4_2", "p4_3"});
  findAll(m_parts, {"_body", "_pr", "_pl", "_pbr", "_pbl"});
  findAll(m_tail, {"p1_top", "p1_mid", "p1_bot"});
  findAll(m_rightPectoral, {"pr_top", "pr_mid", "pr_bot"});
  findAll(m_leftPectoral, {"pl_top", "pl_mid", "pl_bot"});
  findAll(m_jaw, {"m_top", "m_bot"});
  SkinFrame* leftEye = find("l_eye");
  SkinFrame* rightEye = find("r_eye");
  // The eye turns by the child of the named frame, not by the frame itself, so a named frame
  // without a child gives no eye.
  m_eyes[0] = leftEye ? leftEye->firstChild : nullptr;
  m_eyes[1] = rightEye ? rightEye->firstChild : nullptr;
}

void CFish::BindBends() {
  auto bind = [](SkinFrame* frame, const D3DXMATRIX* matrix) {
    // Stores the address, not the values: what Bend writes later reaches the frame at the next
    // UpdateFrames without binding again.
    if (frame) frame->control = matrix;
  };
  const FishBodyKind& row = Row();
  for (int i = 0; i < 5; ++i) bind(m_segments[i], &m_segmentBend[i]);
  for (int i = 0; i < 3; ++i) bind(m_tail[i], &m_tailBend[i]);
  auto bindGroup = [&](SkinFrame** group, int mode, const D3DXMATRIX* rest, bool spines) {
    for (int i = 0; i < 3; ++i) {
      // Mode 0 holds the group at rest, 1 lets it flutter, and 2 binds the spines for group 4
      // only. In any other case, such as group 2 in mode 2, the control pointers stay as they are.
      if (mode == 0) bind(group[i], rest);
      if (mode == 1) bind(group[i], &m_flutter[i]);
      if (mode == 2 && spines) bind(group[i], &m_spines[i]);
    }
  };
  bindGroup(m_finGroup2, row.finGroup2Mode, &m_rest, false);
  bindGroup(m_finGroup3, row.finGroup3Mode, &m_rest, false);
  bindGroup(m_finGroup4, row.finGroup4Mode, &m_dorsalRest, true);
  for (int i = 0; i < 3; ++i) {
    bind(m_rightPectoral[i], &m_rightBend[i]);
    bind(m_leftPectoral[i], &m_leftBend[i]);
  }
  SkinFrame* rightSide = m_parts[3];
  SkinFrame* leftSide = m_parts[4];
  // The right side decides for both: without a child under "_pbr", the left fin is not bound
  // either. Both sides share one matrix.
  if (row.finGroup2Mode == 0 && rightSide && rightSide->firstChild) {
    bind(rightSide->firstChild, &m_sideFin);
    if (leftSide) bind(leftSide->firstChild, &m_sideFin);
  }
  if (m_jaw[0]) {
    bind(m_jaw[0], &m_jawBend[0]);
    bind(m_jaw[1], &m_jawBend[1]);
  }
  bind(m_eyes[0], &m_eyeBend);
  bind(m_eyes[1], &m_eyeBend);
}

void CFish::Setup() {
  FishBodyKind& row = Row();
  m_phase = 0.0f;
  // The heading and speed controls keep pointers into the row, so it must outlive the fish and
  // later changes to it take effect. The swim speed and its range are copied.
  m_heading.rate = &row.rotationDecay;
  m_speed.decay = &row.speedDecay;

  CMotionAnimator& swim = m_motion->m_swim;
  swim.speed = row.lifeSpeed;
  m_motion->m_speedRange[0] = row.minSpeedScale;
  m_motion->m_speedRange[1] = row.maxSpeedScale;
  swim.timer1 = 0.0f;
  swim.timer1Period = 3.0f;

  // With a base of 10 and a range of 20, the size lies between 0.3 and 0.9.
  m_size = (RandomRange(0.0f, row.sizeRange, 255) + row.sizeBase) * 0.03f;
  D3DXMATRIX scale, rotX, rotZ, t;
  D3DXMatrixScaling(&scale, m_size, m_size, m_size);
  D3DXMatrixRotationX(&rotX, -1.57f);
  D3DXMatrixRotationZ(&rotZ, 1.57f);
  // RotZ(1.57) before RotX(-1.57): so the root frame's RotZ(-h) turns the fish about the
  // vertical and heading h swims along (-sin h, 0, cos h).
  D3DXMatrixMultiply(&t, &scale, &rotZ);
  D3DXMatrixMultiply(&m_model, &t, &rotX);

  m_heading.TurnTo(RandomRange(0.0f, 6.2831855f, 200));

  FindFrames();
  // Needs the frames just found. Frames the model lacks are null and are skipped.
  BindBends();
  if (!Drawable()) ReportMissingFiles();
  m_ready = 1;

  // Runs through the times 0.04 to 20 seconds, which is 400 controller periods of 0.05, so the
  // fish is already under way when first drawn.
  for (int i = 1; i <= kWarmUpSteps; ++i) Swim(static_cast<float>(i) * kWarmUpStep);
}

HRESULT CFish::Render(float time) {
  if (!m_ready) Setup();
  Swim(time);
  Bend();
  // Tank variants 2 and up show the fish at a tenth of their swimming coordinates: (100, 50, 200)
  // is drawn at (10, 5, 20). m_position itself is not scaled.
  const float q = TheMaterialHooks().tank_variant() >= 2 ? 0.1f : 1.0f;
  const D3DXVECTOR3 scaled(q * m_position.x, q * m_position.y, q * m_position.z);
  // The camera sway shifts the fish more the larger its z: the factor is 6 at z 0 and 8 at z 90.
  m_model._41 = scaled.x + (scaled.z * 0.022222223f + 6.0f) * HorizontalSway();
  m_model._42 = scaled.y;
  m_model._43 = scaled.z;
  if (!Drawable()) return S_OK;
  IDirect3DDevice8* device = m_mesh->Device();
  if (!device) return S_OK;

  D3DXMATRIX saved;
  device->GetTransform(D3DTS_WORLD, &saved);
  D3DXMATRIX world;
  D3DXMatrixMultiply(&world, &saved, &m_model);
  for (SkinnedModel* model = m_mesh->Models(); model; model = model->next) {
    // All frames get their transforms before any part is drawn, because DrawParts picks frames out
    // of tree order.
    m_mesh->UpdateFrames(model->root, world);
  }
  const HRESULT hr = DrawParts(scaled);
  // Reached after a failed draw too, so the next object finds the world transform unchanged.
  device->SetTransform(D3DTS_WORLD, &saved);
  return hr;
}

HRESULT CFish::DrawParts(const D3DXVECTOR3& scaled) {
  // The origin stands in for the camera when there is no scene or no camera 1.
  D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
  CScene* scene = TheCurrentScene();
  if (scene && scene->m_cameras[1]) eye = scene->m_cameras[1]->m_position;
  D3DXVECTOR3 d = scaled - eye;
  D3DXVec3Normalize(&d, &d);
  // Only the horizontal direction counts, so height is dropped and the rest brought back to length
  // 1.
  d.y = 0.0f;
  D3DXVec3Normalize(&d, &d);
  const float h = m_frameHeading;
  // The vector (cos h, sin h) in x and z is square to the heading. At h = 0 the fish swims along
  // +z, and if it lies on the +x side of the camera the result is positive and the left fins go
  // first.
  const bool leftFirst = d.x * std::cos(h) + d.z * std::sin(h) > 0.0f;
  // _body, _pr, _pl, _pbr, _pbl
  static constexpr int kLeftFirst[] = {4, 2, 0, 3, 1};
  // The body is third in both orders, with one side's two fins before it and the other's after.
  // The eyes always come last.
  static constexpr int kRightFirst[] = {3, 1, 0, 4, 2};
  SkinFrame* order[7];
  for (int i = 0; i < 5; ++i) order[i] = m_parts[(leftFirst ? kLeftFirst : kRightFirst)[i]];
  order[5] = m_eyes[0];
  order[6] = m_eyes[1];
  HRESULT last = S_OK;
  for (SkinFrame* frame : order) {
    // A model may lack any part; if it has none of them, nothing is drawn and the result is S_OK.
    if (!frame) continue;
    last = DrawPart(*m_mesh, frame);
    if (FAILED(last)) return last;
  }
  return last;
}
