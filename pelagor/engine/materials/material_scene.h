// The material list each scene owns, and the connection of the materials to the scene engine.
#pragma once

class CMaterialList;
class CScene;

// The scene's material list (made empty on first use).
CMaterialList& MaterialListOf(CScene& scene);

// Frames of the current scene draw through its materials; a new scene empties its list; the
// material defaults follow the scene's fog and mirror pass.
void ConnectSceneMaterials();
