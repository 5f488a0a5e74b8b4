// Hooks the aquarium page into the editor: its maker in place of the placeholder page 14411,
// and what the 3D view's pick paints with while map painting is on (the page's flag, the
// Shift key, the tank's swimming box and the cells of the fish space grid).
#pragma once

void AddAquariumPageMaker();
