/*
 * Starts position and step at the same point, and supplies a Render that draws nothing.
 */
#include "saver/fish/fish_interface.h"

#include "engine/skinning/skinned_mesh.h"

CFishInterface::CFishInterface() = default;

CFishInterface::CFishInterface(const D3DXVECTOR3& startPosition)
    : m_position(startPosition), m_step(startPosition) {}

// Defined here because the mesh's unique_ptr needs the complete CSkinnedMesh to delete it.
CFishInterface::~CFishInterface() = default;

HRESULT CFishInterface::Render(float) { return 1; }
