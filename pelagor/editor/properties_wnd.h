// CPropertiesWnd: the "Properties Window": it owns every property page, made once and
// hidden, shows at most one at a time in a vertically scrolled area and keeps the page
// table through which the scene tree finds the page of an item.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "editor/page_table.h"

class QScrollBar;

class CPropertiesWnd : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 143;
  static constexpr int kWidth = 224;

  explicit CPropertiesWnd(QWidget* parent = nullptr);
  ~CPropertiesWnd() override;

  // The maker of a template's page. A page with a page code must also be a CPageInterface.
  // Makers are set before the window is made.
  using PageMaker = std::function<QWidget*(QWidget* parent)>;
  static void SetPageMaker(int templateId, PageMaker maker);
  // What makes the page of a template that has no maker (a window made without its pages,
  // in tests); without it such a window cannot be made.
  using MissingPageMaker =
      std::function<QWidget*(int templateId, int pageCode, bool refreshTimer, QWidget* parent)>;
  static void SetMissingPageMaker(MissingPageMaker maker);

  // Makes every page as a hidden child and fills the page table; false when a page
  // cannot be made.
  bool OnCreate();
  // Shows the page (hiding the one shown before) or none; 1 when a page is shown.
  int ShowPage(QWidget* page);
  // A scroll message of the vertical bar (codes as in scroll_state.h).
  int OnVScroll(int code, int thumb = 0);

  QWidget* ShownPage() const { return m_shownPage; }
  const PageTable& Pages() const { return m_pageTable; }
  CPageInterface* PageOf(int code) const;
  QWidget* PageWidget(int code) const;
  // The page made from the template (its object name), or null.
  QWidget* PageByTemplate(int templateId) const;
  QWidget* ScenePanel() const { return m_scenePanel; }
  QWidget* Client() const { return m_client; }
  QScrollBar* VerticalBar() const { return m_bar; }

  int m_currentPos = 0;
  int m_wantedPos = 0;
  QRect m_pageRect;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSize();

  QWidget* m_client;  // the scrolled area the pages sit in
  QScrollBar* m_bar;
  QWidget* m_shownPage = nullptr;
  QWidget* m_scenePanel = nullptr;
  std::vector<QWidget*> m_pages;
  PageTable m_pageTable{};
  bool created_ = false;
};

// The program-wide properties window (null when there is none).
CPropertiesWnd* ThePropertiesWnd();
