// The mesh helpers in one include: meshes, buffers, shapes, bounds, ray tests, projection.
#pragma once

#include "render/d3dx/mesh/d3dx_buffer.h"
#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/mesh/d3dx_mesh_constants.h"
#include "render/d3dx/mesh/d3dx_project.h"
#include "render/d3dx/mesh/d3dx_shapes.h"
