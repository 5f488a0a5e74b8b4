// Hooks the texture-stage panel's "Show" to the frame's texture viewer.
#pragma once

void AddTextureStagePanelLinks();
