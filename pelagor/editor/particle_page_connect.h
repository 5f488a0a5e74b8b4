// Hooks the particle page into the properties window.
#pragma once

// The properties window's particle page (template 162) in place of its placeholder page.
void AddParticlePageMaker();
