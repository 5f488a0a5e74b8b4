/*
 * Makes the property pages from a fixed table, keeps them as children of a client area and shows
 * one at a time beside a vertical scroll bar. Makers are registered in static storage first;
 * OnCreate then takes each page from its maker, from the built-in build panel or from the
 * missing-page maker. Pages with a page code also enter the table that PageOf reads. ShowPage,
 * resizing and the bar share the scroll positions and the page rectangle, which the scroll helpers
 * receive.
 */
#include "editor/properties_wnd.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <map>

#include "editor/build_panel.h"
#include "editor/scroll_state.h"

namespace {

// Set by the constructor, so the window made last is the one ThePropertiesWnd returns.
CPropertiesWnd* g_properties = nullptr;

// The pages in their order of creation: template, page code (0: none), refresh timer.
struct PageEntry {
  int templateId;
  int code;
  // Reaches only the missing-page maker; registered makers are not told of it.
  bool timer;
};
constexpr PageEntry kPages[] = {
    {14400, page_codes::kCamera, false},      // camera page
    {145, page_codes::kLight, true},          // light page
    {152, 0, true},                           // scene panel
    {154, page_codes::kFrame, true},          // frame material panel
    {146, page_codes::kTexture, false},       // texture page
    {159, page_codes::kRenderTarget, false},  // render-target page
    {176, page_codes::kBuildPanel, false},    // screen-saver build panel
    {162, page_codes::kParticles, true},      // particle page
    {161, page_codes::kText3D, false},        // object pages
    {163, page_codes::kLensFlare, false},
    {14401, page_codes::kSkinnedMesh, false},
    {14402, page_codes::kSceneRef, false},
    {14411, page_codes::kAquarium, false},  // aquarium parameter page
};

std::map<int, CPropertiesWnd::PageMaker>& PageMakers() {
  // A local static is made at first use, so makers can be registered before any window exists.
  static std::map<int, CPropertiesWnd::PageMaker> makers;
  return makers;
}

CPropertiesWnd::MissingPageMaker& MissingMaker() {
  static CPropertiesWnd::MissingPageMaker maker;
  return maker;
}

}  // namespace

CPropertiesWnd* ThePropertiesWnd() { return g_properties; }

void CPropertiesWnd::SetMissingPageMaker(MissingPageMaker maker) {
  MissingMaker() = std::move(maker);
}

void CPropertiesWnd::SetPageMaker(int templateId, PageMaker maker) {
  // A second maker for the same template replaces the first.
  PageMakers()[templateId] = std::move(maker);
}

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QWidget(parent), m_client(new QWidget(this)), m_bar(new QScrollBar(Qt::Vertical, this)) {
  setObjectName(QString::number(kTemplate));
  m_client->setObjectName(QStringLiteral("PropertiesClient"));
  m_bar->setObjectName(QStringLiteral("PropertiesScrollBar"));
  m_bar->hide();
  // The window's own size, which its docking bar takes: wide enough for the pages' captions
  // beside their number edits.
  resize(kWidth, 400);
  // Any move of the bar (arrows, page clicks, the thumb, the wheel) scrolls the pages there.
  connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
    // A value equal to the current position is passed over, so moving the bar to where the pages
    // already stand does not scroll them again.
    if (value != m_currentPos) OnVScroll(kSbThumbTrack, value);
  });
  g_properties = this;
}

CPropertiesWnd::~CPropertiesWnd() {
  // An older window that goes away must not clear the pointer to a newer one.
  if (g_properties == this) g_properties = nullptr;
}

bool CPropertiesWnd::OnCreate() {
  if (created_) return true;
  m_pageRect = rect();
  for (const PageEntry& page_entry : kPages) {
    QWidget* page = nullptr;
    CPageInterface* pageInterface = nullptr;
    const auto maker = PageMakers().find(page_entry.templateId);
    // A registered maker wins over the built-in build panel, and the missing-page maker comes
    // last.
    if (maker != PageMakers().end() && maker->second) {
      page = maker->second(m_client);
      if (!page) return false;
      page->setParent(m_client);
      // The template id replaces any name the page gave itself, because PageByTemplate searches by
      // it.
      page->setObjectName(QString::number(page_entry.templateId));
      // A cast across to the second base class; it gives null for a page that does not derive from
      // CPageInterface, which is accepted only for code 0.
      pageInterface = dynamic_cast<CPageInterface*>(page);
      if (page_entry.code > 0 && !pageInterface) return false;
    } else if (page_entry.code == page_codes::kBuildPanel) {
      auto* built = new CSaverBuildPanel(m_client);
      page = built;
      pageInterface = built;
    } else if (MissingMaker()) {
      page = MissingMaker()(page_entry.templateId, page_entry.code, page_entry.timer, m_client);
      if (!page) return false;
      page->setObjectName(QString::number(page_entry.templateId));
      pageInterface = dynamic_cast<CPageInterface*>(page);
      if (page_entry.code > 0 && !pageInterface) return false;
    } else {
      return false;
    }
    page->hide();
    m_pages.push_back(page);
    if (page_entry.code > 0) m_pageTable[static_cast<std::size_t>(page_entry.code)] = pageInterface;
    // The scene panel has page code 0 and so no place in the table; this pointer is kept for it.
    if (page_entry.templateId == 152) m_scenePanel = page;
  }
  created_ = true;
  // Earlier resizes found no pages, so the new ones get their width here.
  OnSize();
  return true;
}

CPageInterface* CPropertiesWnd::PageOf(int code) const {
  if (code < 0 || code >= page_codes::kTableSize) return nullptr;
  return m_pageTable[static_cast<std::size_t>(code)];
}

QWidget* CPropertiesWnd::PageWidget(int code) const { return dynamic_cast<QWidget*>(PageOf(code)); }

QWidget* CPropertiesWnd::PageByTemplate(int templateId) const {
  for (QWidget* page : m_pages)
    if (page->objectName() == QString::number(templateId)) return page;
  return nullptr;
}

int CPropertiesWnd::ShowPage(QWidget* page) {
  // Showing the same page again does not hide it first, which avoids a needless hide and show
  // event.
  if (m_shownPage && m_shownPage != page) m_shownPage->hide();
  if (page) {
    page->resize(m_client->width(), page->height());
    page->show();
    page->raise();
    // Taken after the resize, so that the scroll range is worked out from the page's new size.
    m_pageRect = page->geometry();
    m_wantedPos = 0;
    SetupScrollBar(m_client, m_currentPos, m_wantedPos, m_pageRect, m_bar, kSbVert);
    page->update();
    m_shownPage = page;
    return 1;
  }
  m_shownPage = nullptr;
  m_wantedPos = 0;
  SetupScrollBar(m_client, m_currentPos, m_wantedPos, m_pageRect, m_bar, kSbVert);
  return 0;
}

int CPropertiesWnd::OnVScroll(int code, int thumb) {
  return HandleScrollMessage(m_client, kWmVScroll, code, m_currentPos, m_wantedPos, m_bar, thumb);
}

void CPropertiesWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize();
}

void CPropertiesWnd::OnSize() {
  const int barWidth = m_bar->sizeHint().width();
  m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
  // The bar's strip is kept free even while the bar is hidden: with a window of 224 and a bar of
  // 16 the pages get 208 pixels.
  m_client->setGeometry(0, 0, width() - barWidth, height());
  for (QWidget* page : m_pages) page->resize(m_client->width(), page->height());
  if (m_shownPage) m_pageRect = m_shownPage->geometry();
  SetupScrollBar(m_client, m_currentPos, m_wantedPos, m_pageRect, m_bar, kSbVert);
}
