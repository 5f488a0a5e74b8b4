// Puts the camera, light and render-target pages into the properties window and the
// transform panel into the main frame's makers.
#pragma once

struct FrameWindowMakers;

// Sets the page makers (before the properties window is made) and the frame's maker of the
// transform panel.
void AddPanelMakers(FrameWindowMakers& makers);
