// Enumeration's questions answered by the Direct3D object.
#pragma once

#include "render/device/d3d8.h"
#include "render/framework/display_query.h"

namespace framework {

// Adapts an IDirect3D8 object to the DisplayQuery interface, so enumeration can work without
// calling Direct3D itself.
class D3D8DisplayQuery : public DisplayQuery {
 public:
  explicit D3D8DisplayQuery(IDirect3D8* d3d) : d3d_(d3d) {}

  UINT AdapterCount() override;
  std::string AdapterDescription(UINT adapter) override;
  bool DesktopMode(UINT adapter, DisplayModeInfo& mode) override;
  std::vector<DisplayModeInfo> Modes(UINT adapter) override;
  bool Caps(UINT adapter, int deviceType, DeviceCapsBits& caps) override;
  bool CheckDeviceType(UINT adapter, int deviceType, int format, bool windowed) override;
  bool CheckDepthFormat(UINT adapter, int deviceType, int adapterFormat, int depthFormat) override;
  bool CheckDepthMatch(UINT adapter, int deviceType, int adapterFormat, int backBufferFormat,
                       int depthFormat) override;
  bool CheckMultiSample(UINT adapter, int deviceType, int format, bool windowed, int type) override;

 private:
  // Borrowed: the constructor takes no reference and the class declares no destructor to release
  // one. The caller must pass a non-null object and keep it alive as long as this query is used.
  IDirect3D8* d3d_;
};

}  // namespace framework
