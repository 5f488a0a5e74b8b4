// Builds without the .X reader load no files.
#include "frame.h"

HRESULT CMeshObject::LoadFromFile(IDirect3DDevice8*, const char*) { return E_FAIL; }
HRESULT CMeshObject::LoadFromXData(IDirect3DDevice8*, const void*) { return E_FAIL; }
HRESULT CFrame::LoadXFile(IDirect3DDevice8*, const char* path) {
  if (auto* obj = dynamic_cast<CObj*>(this))
    CopyFixedText(obj->m_sourcePath, CObj::kPathSize, path);
  return E_FAIL;
}
