/*
 * Refuses each device request: clears the output pointer and returns D3DERR_NOTAVAILABLE.
 */
#include "device_factory.h"

HRESULT CreateGlDevice(D3DObject*, const D3DDEVICE_CREATION_PARAMETERS&, const D3DCAPS8&, D3DPRESENT_PARAMETERS&,
                       IDirect3DDevice8** device) {
  *device = nullptr;
  return D3DERR_NOTAVAILABLE;
}
