// The kinds' device tests: a scene on the off-screen device with the kind factory installed.
#pragma once

#include <memory>

#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/kinds/kind_factory.h"
#include "engine/scene/mesh_object.h"
#include "tests/scene/scene_test_support.h"

class KindsSceneTest : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    TheSceneHooks().create_kind = CreateSceneKind;
    scene.NewScene();
    TheCurrentScene() = &scene;
  }
  void TearDown() override {
    scene.Clear();
    SceneDeviceTest::TearDown();
  }

  // A box model (position and normal) of one colour.
  std::unique_ptr<CMeshObject> Box(float w, float h, float d, const D3DMATERIAL8& material) {
    ID3DXMesh* box = nullptr;
    EXPECT_EQ(D3DXCreateBox(dev_, w, h, d, &box), D3D_OK);
    ID3DXMesh* master = nullptr;
    EXPECT_EQ(box->CloneMeshFVF(D3DXMESH_SYSTEMMEM, box->GetFVF(), dev_, &master), D3D_OK);
    box->Release();
    auto mesh = std::make_unique<CMeshObject>("Box");
    mesh->TakeLoadedMesh(master, &material, {""});
    return mesh;
  }

  // Puts the current camera at p looking along d (up +y).
  void Look(float px, float py, float pz, float dx, float dy, float dz) {
    CCamera& camera = *scene.m_cameras[0];
    camera.SetPosition(px, py, pz);
    camera.SetOrientation(dx, dy, dz, 0.0f, 1.0f, 0.0f);
  }

  CScene scene;
};
