/*
 * Keeps the byte block in a vector inside an object that starts with one reference, owned by the
 * caller of D3DXCreateBuffer, and deletes itself on the last Release.
 */
#include "render/d3dx/mesh/d3dx_buffer.h"

#include <atomic>
#include <new>
#include <vector>

namespace {

class MemoryBuffer final : public ID3DXBuffer {
 public:
  explicit MemoryBuffer(DWORD size) : bytes_(size == 0 ? 1 : size), size_(size) {}

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Copied to a local because refs_ is gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  void* GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return size_; }

 private:
  // Private, so outside code cannot delete the object past its count.
  ~MemoryBuffer() override = default;

  std::vector<BYTE> bytes_;  // one byte at least, so the pointer is never null
  DWORD size_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  try {
    *buffer = new MemoryBuffer(numBytes);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}
