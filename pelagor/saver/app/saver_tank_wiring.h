// The saver's side of the aquarium: the saver's tank table filled with the current tank's
// operations, and the tank's hooks filled with the saver's services (the exit, the volume,
// the status line, the applied mirror and the pan of the camera sway).
#pragma once

// The mirror state last applied to the scene cameras (0 or 1).
int& AppliedMirror();

// Applies the current mode row's mirror to cameras 0 and 1 of the current scene when it
// differs from the applied one and the scene has camera 1: a negative aspect mirrors the
// picture left to right.
void ApplyMirror();

void ConnectSaverTank();
