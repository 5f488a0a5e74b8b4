// What the frame road asks of the editor's windows, answered through the program-wide
// frame (nothing to answer while there is none).
#pragma once

struct SceneAppHooks;

void ConnectFrameHooks(SceneAppHooks& hooks);
