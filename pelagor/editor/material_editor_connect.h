// Hooks the material editor into the program: the frame's maker of the dialog (14403), the
// layers' settings pages made and shown in it, and the scene's material list handed to it
// whenever a scene is created, reset or read.
#pragma once

struct FrameWindowMakers;

void AddMaterialEditorMakers(FrameWindowMakers& makers);
