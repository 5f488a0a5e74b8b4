// Creates the GL-drawn device for the object (after the object checked the request).
#pragma once

#include "render/device/d3d8_interfaces.h"

class D3DObject;

HRESULT CreateGlDevice(D3DObject* object, const D3DDEVICE_CREATION_PARAMETERS& creation,
                       const D3DCAPS8& caps, D3DPRESENT_PARAMETERS& params,
                       IDirect3DDevice8** device);
