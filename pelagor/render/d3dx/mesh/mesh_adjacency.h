// Which vertices stand for the same point, and which faces share an edge.
#pragma once

#include <vector>

#include "render/device/d3d8.h"

// For each vertex the lowest-numbered vertex whose position (the first three floats) lies
// within epsilon of it on every axis.
std::vector<DWORD> BuildPointReps(const BYTE* vertices, DWORD numVertices, UINT stride,
                                  float epsilon);

// Three entries per face (edges v0-v1, v1-v2, v2-v0): the first other face with an edge
// between the same two points, or D3DX_UNUSED_ADJACENCY. Faces with indices outside the
// vertices have no neighbours.
std::vector<DWORD> BuildAdjacency(const BYTE* vertices, DWORD numVertices, UINT stride,
                                  const std::vector<DWORD>& indices, float epsilon);
