// The tank mode's mirror on the scene cameras.
#pragma once

// The mirror state last applied to the scene cameras (0 or 1).
int& AppliedMirror();

// Applies the current mode row's mirror to cameras 0 and 1 of the current scene when it
// differs from the applied one and the scene has camera 1: a negative aspect mirrors the
// picture left to right.
void ApplyMirror();
