// Hooks the settings pages of the 3D text, lens flare, skinned mesh and scene-object kinds
// into the properties window, in place of their placeholder pages.
#pragma once

// Sets the properties window's makers of templates 161, 163, 14401 and 14402; called before
// the window is made.
void AddObjectPageMakers();
