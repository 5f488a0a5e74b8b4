// The player's part of the program's wiring: the data files of the aquarium edition (their
// switches, the loading message drawn over the frame, the settings kept on a switch), the
// saver's music choice, the display settings the frame and the layers read, and the project's
// texts that the setup dialog shows.
#pragma once

class CSceneApp;

void ConnectPlayer(CSceneApp& app);
