// Reference counts, defaults, device loss and reset, state blocks and resource checks.
#include <epoxy/egl.h>

#include "tests/render_device/device_fixture.h"

namespace {

// Follows the counts that AddRef, Release and reset return, so the order of the steps matters: an
// extra reference held at any point would change the later numbers.
TEST_F(DeviceTest, ResourcesHoldTheDeviceAndBindingsKeepThemAlive) {
  ComPtr<IDirect3DTexture8> tex;
  ASSERT_EQ(dev_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex.out()), D3D_OK);
  // Zero levels asks for the full chain: 8, 4, 2 and 1.
  EXPECT_EQ(tex->GetLevelCount(), 4u);
  EXPECT_EQ(dev_->AddRef(), 3u);  // ours, the texture's, this one
  dev_->Release();
  ComPtr<IDirect3DSurface8> level;
  ASSERT_EQ(tex->GetSurfaceLevel(1, level.out()), D3D_OK);
  D3DSURFACE_DESC d;
  level->GetDesc(&d);
  EXPECT_EQ(d.Width, 4u);
  EXPECT_EQ(tex->AddRef(), 3u);  // a level counts on its texture
  tex->Release();
  // Dropped before the texture's own count is tested, since the level would still add to it.
  level.reset();
  ASSERT_EQ(dev_->SetTexture(0, tex), D3D_OK);
  // The count reaches 0 although the device still has the texture bound: a binding keeps the
  // object alive without showing in its count.
  EXPECT_EQ(tex.reset(), 0u);
  // Still bound: reading it back gives the same object.
  ComPtr<IDirect3DBaseTexture8> bound;
  ASSERT_EQ(dev_->GetTexture(0, bound.out()), D3D_OK);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->GetLevelCount(), 4u);
  bound.reset();
  EXPECT_EQ(dev_->SetTexture(0, nullptr), D3D_OK);
  // A remaining reference shows in the device's count.
  ComPtr<IDirect3DVertexBuffer8> vb;
  ASSERT_EQ(dev_->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, vb.out()),
            D3D_OK);
  // Gives up the fixture's reference for a moment, and the 1 that is left belongs to the vertex
  // buffer. The AddRef below must follow, or TearDown would release one reference too many.
  EXPECT_EQ(dev_->Release(), 1u);
  dev_->AddRef();
}

TEST_F(DeviceTest, StartsWithTheDefaultStates) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},
               {D3DRS_ZWRITEENABLE, TRUE},
               {D3DRS_CULLMODE, D3DCULL_CCW},
               {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
               {D3DRS_LIGHTING, TRUE},
               {D3DRS_COLORVERTEX, TRUE},
               {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
               {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
               {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
               {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
               {D3DRS_NORMALIZENORMALS, FALSE},
               {D3DRS_LOCALVIEWER, TRUE},
               {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
               {D3DRS_CLIPPING, TRUE},
               {D3DRS_ALPHATESTENABLE, FALSE},
               {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
               {D3DRS_ALPHAREF, 0},
               {D3DRS_STENCILENABLE, FALSE},
               {D3DRS_SRCBLEND, D3DBLEND_ONE},
               {D3DRS_DESTBLEND, D3DBLEND_ZERO},
               {D3DRS_TEXTUREFACTOR, 0xffffffffu}};
  for (const Case& c : cases) {
    // A value that none of the cases expects, so a getter that writes nothing is noticed.
    DWORD v = 0xdeadbeef;
    ASSERT_EQ(dev_->GetRenderState(c.state, &v), D3D_OK);
    EXPECT_EQ(v, c.value) << "render state " << c.state;
  }
  for (DWORD s = 0; s < 4; ++s) {
    DWORD v;
    dev_->GetTextureStageState(s, D3DTSS_COLOROP, &v);
    // Only the first stage is active at the start; the later ones are disabled until a test sets
    // them.
    EXPECT_EQ(v, s == 0 ? DWORD{D3DTOP_MODULATE} : DWORD{D3DTOP_DISABLE});
    dev_->GetTextureStageState(s, D3DTSS_ADDRESSU, &v);
    EXPECT_EQ(v, DWORD{D3DTADDRESS_WRAP});
    dev_->GetTextureStageState(s, D3DTSS_ADDRESSV, &v);
    EXPECT_EQ(v, DWORD{D3DTADDRESS_WRAP});
    dev_->GetTextureStageState(s, D3DTSS_TEXCOORDINDEX, &v);
    // Each stage reads the coordinate set with its own number.
    EXPECT_EQ(v, s);
  }
  D3DVIEWPORT8 vp;
  dev_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, kWidth);
  EXPECT_EQ(vp.MaxZ, 1.0f);
}

// Walks a device through lost, ready for reset, refused reset and working again. The poll results
// depend on how many calls came before, so adding a TestCooperativeLevel call early on shifts the
// later answers.
TEST_F(DeviceTest, LostDeviceSkipsWorkUntilReset) {
  ComPtr<IDirect3DTexture8> target;
  ASSERT_EQ(dev_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                target.out()),
            D3D_OK);
  // Differs from the default on purpose, so that finding TRUE at the end proves that the reset
  // restored the states.
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  // The 2 is the number of polls that still answer lost: the first two do, and the third says the
  // device can be reset. The Reset tried in between uses up none of them.
  dev_->SignalDeviceLost(2);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->Reset(&pp_), D3DERR_DEVICELOST);  // not yet resettable
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Present keeps answering lost even when polling already says that a reset is possible.
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Drawing while lost does nothing and says so with success.
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xffffffff, 1.0f, 0), D3D_OK);
  DrawRhwQuad(0, 0, 8, 8, 0xffffffff);
  dev_->EndScene();
  // A default-pool resource still held makes the reset fail.
  EXPECT_EQ(dev_->Reset(&pp_), D3DERR_INVALIDCALL);
  // The refused reset leaves the device waiting, so releasing the texture and trying again is
  // enough.
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  target.reset();
  // Half the old width, so the size read back can only come from the new parameters.
  pp_.BackBufferWidth = 32;
  ASSERT_EQ(dev_->Reset(&pp_), D3D_OK);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
  // The new back buffer has the new size and the states are the defaults again.
  ComPtr<IDirect3DSurface8> bb;
  ASSERT_EQ(dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, bb.out()), D3D_OK);
  D3DSURFACE_DESC d;
  bb->GetDesc(&d);
  EXPECT_EQ(d.Width, 32u);
  bb.reset();
  DWORD lighting = 0;
  dev_->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, DWORD{TRUE});
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Interleaves two open scenes so that each draw has to switch back to its own device's target and
// state. The quads lie side by side in separate columns; one that landed in the wrong target would
// show colour where black is expected.
TEST_F(DeviceTest, DevicesTakingTurnsInTheirScenesDrawEachIntoItsOwnTarget) {
  ComPtr<IDirect3DDevice8> other;
  D3DPRESENT_PARAMETERS pp = pp_;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               &pp, other.out()),
            D3D_OK);
  // Draws like DrawRhwQuad, which works on dev_ only, with the same half-pixel shift. It fills
  // rows 0 to 7 of the given columns.
  auto quad = [](IDirect3DDevice8* d, float x0, float x1, D3DCOLOR color) {
    VertexRhwDiffuseTex v[4] = {{x0 - 0.5f, -0.5f, 0.5f, 1, color, 0, 0},
                                {x1 - 0.5f, -0.5f, 0.5f, 1, color, 1, 0},
                                {x0 - 0.5f, 7.5f, 0.5f, 1, color, 0, 1},
                                {x1 - 0.5f, 7.5f, 0.5f, 1, color, 1, 1}};
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(VertexRhwDiffuseTex)), D3D_OK);
  };
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  ASSERT_EQ(other->BeginScene(), D3D_OK);
  for (IDirect3DDevice8* d : {dev_.get(), other.get()}) {
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0),
              D3D_OK);
  }
  quad(dev_, 0, 8, 0xffff0000);
  quad(other, 8, 16, 0xff00ff00);
  quad(dev_, 16, 24, 0xff0000ff);
  EXPECT_EQ(other->EndScene(), D3D_OK);
  // Drawn after the other device ended its scene, which must neither close this scene nor redirect
  // its output.
  quad(dev_, 24, 32, 0xffffffff);
  EXPECT_EQ(dev_->EndScene(), D3D_OK);
  struct Case {
    int x;
    Rgba mine, others;
  } cases[] = {{4, {255, 0, 0, 255}, {0, 0, 0, 255}},
               {12, {0, 0, 0, 255}, {0, 255, 0, 255}},
               {20, {0, 0, 255, 255}, {0, 0, 0, 255}},
               {28, {255, 255, 255, 255}, {0, 0, 0, 255}}};
  // Samples the middle of each 8-pixel column in both targets, so each quad is checked for being
  // present in one and absent from the other.
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Pixel(c.x, 4), c.mine)) << "x " << c.x;
    EXPECT_TRUE(Near(TargetPixel(other, c.x, 4), c.others)) << "x " << c.x;
  }
}

TEST_F(DeviceTest, SceneAfterOtherCodeLeftNoContextCurrentStillDraws) {
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0),
            D3D_OK);
  DrawRhwQuad(0, 0, 8, 8, 0xffff0000);
  EXPECT_EQ(dev_->EndScene(), D3D_OK);
  // Between frames another part of the program takes the thread's context away.
  ASSERT_EQ(eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT),
            EGL_TRUE);
  // BeginScene has to make the device's context current again. There is no second clear, so the
  // red quad from the first scene must also survive.
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  DrawRhwQuad(8, 0, 16, 8, 0xff00ff00);
  EXPECT_EQ(dev_->EndScene(), D3D_OK);
  EXPECT_TRUE(Near(Pixel(4, 4), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(Pixel(12, 4), {0, 255, 0, 255}));
}

// The device was never lost here, yet a reset that fails halfway leaves it needing one. The forced
// failure applies once, so the same call with the same parameters then succeeds.
TEST_F(DeviceTest, FailedResetKeepsTheDeviceWaitingForReset) {
  dev_->FailNextReset(D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(dev_->Reset(&pp_), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(dev_->Reset(&pp_), D3D_OK);
  EXPECT_EQ(dev_->TestCooperativeLevel(), D3D_OK);
}

// Compares a full block, which restores every state tested here, with a recorded one, which
// touches only its own entries.
TEST_F(DeviceTest, StateBlocksCaptureAndApply) {
  DWORD token = 0;
  dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
  ASSERT_EQ(dev_->CreateStateBlock(D3DSBT_ALL, &token), D3D_OK);
  dev_->SetRenderState(D3DRS_FOGENABLE, FALSE);
  dev_->SetRenderState(D3DRS_AMBIENT, 0x00123456);
  // The block was made with fog on and the ambient colour still at its default of 0, so applying
  // it undoes both changes made since.
  ASSERT_EQ(dev_->ApplyStateBlock(token), D3D_OK);
  DWORD v;
  dev_->GetRenderState(D3DRS_FOGENABLE, &v);
  EXPECT_EQ(v, DWORD{TRUE});
  dev_->GetRenderState(D3DRS_AMBIENT, &v);
  EXPECT_EQ(v, 0u);

  // A recorded block holds only what was set while recording, and recording changes nothing.
  DWORD recorded = 0;
  ASSERT_EQ(dev_->BeginStateBlock(), D3D_OK);
  // While recording, these calls go into the block and not to the device, which is why the depth
  // function read after EndStateBlock is still the default.
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
  ASSERT_EQ(dev_->EndStateBlock(&recorded), D3D_OK);
  dev_->GetRenderState(D3DRS_ZFUNC, &v);
  EXPECT_EQ(v, DWORD{D3DCMP_LESSEQUAL});
  // Set after recording and absent from the block, so it has to survive the apply.
  dev_->SetRenderState(D3DRS_AMBIENT, 0x00654321);
  ASSERT_EQ(dev_->ApplyStateBlock(recorded), D3D_OK);
  dev_->GetRenderState(D3DRS_ZFUNC, &v);
  EXPECT_EQ(v, DWORD{D3DCMP_ALWAYS});
  dev_->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD{D3DTOP_ADD});
  dev_->GetRenderState(D3DRS_AMBIENT, &v);
  EXPECT_EQ(v, 0x00654321u);
  // Capture refreshes the recorded states only.
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  ASSERT_EQ(dev_->CaptureStateBlock(recorded), D3D_OK);
  // Moves the state away from the captured value. Reading LESS afterwards shows that the capture
  // replaced the recorded ALWAYS, since an unchanged block would bring that back.
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
  dev_->ApplyStateBlock(recorded);
  dev_->GetRenderState(D3DRS_ZFUNC, &v);
  EXPECT_EQ(v, DWORD{D3DCMP_LESS});
  EXPECT_EQ(dev_->DeleteStateBlock(recorded), D3D_OK);
  // A deleted token is refused and not silently ignored.
  EXPECT_EQ(dev_->ApplyStateBlock(recorded), D3DERR_INVALIDCALL);
}

// Most refusals are paired with a nearby request that succeeds, so the answer can be tied to the
// one thing that differs.
TEST_F(DeviceTest, RefusesBadRequests) {
  ComPtr<IDirect3DTexture8> t;
  EXPECT_EQ(dev_->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.out()),
            D3DERR_INVALIDCALL);
  // Over a million texels wide, beyond the device's limit.
  EXPECT_EQ(dev_->CreateTexture(1u << 20, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.out()),
            D3DERR_INVALIDCALL);
  // Render targets must live in the default pool, so the managed pool makes this one fail.
  EXPECT_EQ(dev_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                t.out()),
            D3DERR_INVALIDCALL);
  // A depth format cannot be used for an ordinary texture.
  EXPECT_EQ(dev_->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, t.out()),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(t, nullptr);
  ComPtr<IDirect3DIndexBuffer8> ib;
  EXPECT_EQ(dev_->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, ib.out()),
            D3DERR_INVALIDCALL);
  ComPtr<IDirect3DVertexBuffer8> vb;
  ASSERT_EQ(dev_->CreateVertexBuffer(3 * 32, 0, 0x112, D3DPOOL_MANAGED, vb.out()), D3D_OK);
  BYTE* p = nullptr;
  // Bytes 90 to 99 run past the end of the 96-byte buffer.
  EXPECT_EQ(vb->Lock(90, 10, &p, 0), D3DERR_INVALIDCALL);
  // A size of 0 locks the whole buffer.
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
  vb->Unlock();
  EXPECT_EQ(dev_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(5), &IdentityMatrixForTest()),
            D3DERR_INVALIDCALL);
  // Draws must stay inside the buffer and inside a scene.
  dev_->SetStreamSource(0, vb, 32);
  dev_->SetVertexShader(0x112);
  // Refused only because no scene is open; the same draw passes after BeginScene.
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  EXPECT_EQ(dev_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  // Starting at vertex 1, a triangle needs vertices 1 to 3, but the last one is 2.
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
  // A strip of two triangles needs four vertices, one more than there are.
  EXPECT_EQ(dev_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
  ComPtr<IDirect3DIndexBuffer8> idx;
  // Six bytes are three 16-bit indices.
  ASSERT_EQ(dev_->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, idx.out()), D3D_OK);
  WORD* ip = nullptr;
  idx->Lock(0, 0, reinterpret_cast<BYTE**>(&ip), 0);
  ip[0] = 0;
  ip[1] = 1;
  ip[2] = 7;  // 7 lies outside the three vertices
  idx->Unlock();
  dev_->SetIndices(idx, 0);
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  idx->Lock(0, 0, reinterpret_cast<BYTE**>(&ip), 0);
  // With the index back in range the same draw succeeds, so the refusal came from reading the
  // index values and not from the counts.
  ip[2] = 2;
  idx->Unlock();
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
  // Starting at index 1 would read a fourth index that the buffer does not have.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 1, 1), D3DERR_INVALIDCALL);
  // Index 3 is one past the three vertices passed, and arrays in caller memory are checked as
  // buffers are.
  WORD badIndices[3] = {0, 1, 3};
  VertexXyzNormalTex verts[3] = {};
  EXPECT_EQ(dev_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, badIndices, D3DFMT_INDEX16,
                                         verts, 32),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);  // inside the scene
  dev_->EndScene();
  dev_->SetStreamSource(0, nullptr, 0);
  dev_->SetIndices(nullptr, 0);
  vb.reset();
  idx.reset();
  // A depth clear needs a depth buffer.
  ComPtr<IDirect3DSurface8> rt;
  dev_->GetRenderTarget(rt.out());
  // Keeps the colour target and removes the depth surface, which the last two checks need.
  ASSERT_EQ(dev_->SetRenderTarget(rt, nullptr), D3D_OK);
  EXPECT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  ComPtr<IDirect3DSurface8> ds;
  EXPECT_EQ(dev_->GetDepthStencilSurface(ds.out()), D3DERR_NOTFOUND);
}

}  // namespace
