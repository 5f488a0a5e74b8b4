// The mesh helpers in one include: meshes, buffers, shapes, bounds, ray tests, projection.
#pragma once

#include "d3dx_buffer.h"
#include "d3dx_mesh.h"
#include "d3dx_mesh_constants.h"
#include "d3dx_project.h"
#include "d3dx_shapes.h"
