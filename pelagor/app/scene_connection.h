// Connects the application's frame road to the scene engine: a new default scene on device
// creation, its step and render inside the device's scene, its background, and the device
// losses.
#pragma once

class CSceneApp;

void ConnectSceneEngine(CSceneApp& app);
