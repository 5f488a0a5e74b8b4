// The saver's part of the program's wiring: the exit road wired to the music, the tank
// settings and the event loop; the project's music and tank-mode choice; start-up's tank-mode
// selection; the saver's tank table filled with the current tank's operations and the tank's
// hooks with the saver's services (the exit, the volume, the status line, the applied mirror,
// the pan of the camera sway).
#pragma once

class SystemStartUpHost;

void ConnectSaverTank();
void ConnectSaver(SystemStartUpHost& host);
