#include "device_fixture.h"

TEST_F(DeviceTest, ClearAndPreTransformedQuad) {
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030, 1.0f, 0), D3D_OK);
  EXPECT_TRUE(Near(Pixel(0, 0), {0x10, 0x20, 0x30, 0xff}));
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
  DrawRhwQuad(8, 4, 24, 12, 0xffff8000);
  ASSERT_EQ(dev_->EndScene(), D3D_OK);
  // The quad covers exactly the pixels [8,24) x [4,12), top row first.
  EXPECT_TRUE(Near(Pixel(8, 4), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(Pixel(23, 11), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(Pixel(7, 4), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(8, 3), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(24, 11), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_TRUE(Near(Pixel(8, 12), {0x10, 0x20, 0x30, 0xff}));
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}
