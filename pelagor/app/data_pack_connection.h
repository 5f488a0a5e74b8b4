// Connects the loaders to the pack lookup and the disk search: textures, models and skinned
// meshes look a file up in the player's pack first, then with FindDataFile, whose search
// folders are the editor's table; a project's scene paths resolve with FindDataFile; the tank
// variant follows the project read last.
#pragma once

void ConnectDataPack();
