// Hooks the frame material panel (154), the texture page (146) and the texture viewer
// (141) into the editor in place of their placeholders.
#pragma once

struct FrameWindowMakers;

void AddFrameMaterialMakers(FrameWindowMakers& makers);
