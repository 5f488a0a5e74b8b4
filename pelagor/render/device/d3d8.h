// The Direct3D-8-like device drawn by OpenGL 3.3 core: include this one header.
#pragma once

#include "d3d8_enums.h"
#include "d3d8_interfaces.h"
#include "d3d8_records.h"
#include "d3d8_system.h"
#include "d3d8_window.h"
