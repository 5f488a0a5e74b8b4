/*
 * Registers the particle page's maker, which must happen before OnCreate looks it up.
 */
#include "editor/particle_page_connect.h"

#include "editor/particle_page.h"
#include "editor/properties_wnd.h"

void AddParticlePageMaker() {
  CPropertiesWnd::SetPageMaker(CParticlePage::kTemplate, [](QWidget* parent) -> QWidget* {
    return new CParticlePage(parent);
  });
}
