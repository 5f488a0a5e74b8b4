// The render framework's services as the program gives them: its boxes and silent texts go
// through the program's message routines, its request to end the program is the saver's exit
// road, and it is in player mode while the application state says so.
#pragma once

void ConnectFramework();
