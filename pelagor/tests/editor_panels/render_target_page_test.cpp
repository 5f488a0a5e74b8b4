// The render-target page: the size list and interval shown from the target, "Apply"
// making the target again at the chosen size, its items under "Textures", and the target
// deleted while its page shows.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "tests/support/offscreen_device.h"
#include "tests/editor_panels/panels_fixture.h"
#include "engine/textures/render_target.h"
#include "engine/textures/texture_library.h"

namespace {

// Puts a named cube target into a slot of the texture library, reaches its page by clicking the
// target's tree item, and compares the page with the target's fields. The library owns the target
// while the fixture keeps a plain pointer, so emptying the slot deletes the target under a page
// that still shows it. Apply clicks the real button; the tests then check both what was written
// and what the edits show afterwards.
constexpr int kSlot = 3;

class RenderTargetPage : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    auto made = std::make_unique<CRenderTarget>();
    std::snprintf(made->m_name, sizeof made->m_name, "Mirror Ball");
    made->m_owner = scene.get();
    made->m_interval = 4;
    // Taken before the move, since `made` is empty once the library has the target.
    target = made.get();
    TheTextureLibrary().SetCubeTarget(kSlot, std::move(made));
    // The base SetUp filled the tree before this target existed, so it is filled again to give the
    // target an item.
    ASSERT_EQ(tree->FillTree(false), 1);
    page = PageOf<CRenderTargetPage>(page_codes::kRenderTarget);
    ASSERT_NE(page, nullptr);
    // An ASSERT inside ClickItem returns from ClickItem alone; this wrapper stops SetUp as well.
    ASSERT_NO_FATAL_FAILURE(ClickItem(target));
    size = Child<QComboBox>(page, 1117);
    interval = Child<QLineEdit>(page, 1118);
  }
  void TearDown() override {
    // The target refers to the scene as its owner, so it goes before the base TearDown deletes the
    // scene.
    TheTextureLibrary().SetCubeTarget(kSlot, nullptr);
    TheEngineContext().device = nullptr;
    PanelsFixture::TearDown();
  }
  void Apply() {
    if (!properties->isVisible()) ShowProperties();
    QTest::mouseClick(Child<QPushButton>(page, 1106), Qt::LeftButton);
  }

  CRenderTarget* target = nullptr;
  CRenderTargetPage* page = nullptr;
  QComboBox* size = nullptr;
  QLineEdit* interval = nullptr;
};

TEST_F(RenderTargetPage, ItemShowsTheTarget) {
  EXPECT_EQ(ItemOf(target)->text(0), "Mirror Ball (Cube Texture)");
  EXPECT_EQ(properties->ShownPage(), page);
  EXPECT_EQ(page->Target(), target);
  EXPECT_EQ(page->findChild<QLabel*>("Name")->text(), "Mirror Ball");
  EXPECT_EQ(interval->text(), "4");
  // The fixture sets no size, so this is what the page shows for a target left at its initial
  // edge.
  EXPECT_EQ(size->currentText(), "256");
  ASSERT_EQ(size->count(), 5);
}

TEST_F(RenderTargetPage, RefreshSelectsTheEntryOfTheSize) {
  // The order matters: 100 and 1024 are not in the list, so they must leave index 4 from the 512
  // before them. The closing 256 shows that the selection can still move.
  struct {
    std::uint16_t edge;
    int index;
  } const cases[] = {{32, 0}, {64, 1}, {128, 2}, {512, 4}, {100, 4}, {1024, 4}, {256, 3}};
  for (const auto& c : cases) {
    target->m_edge = c.edge;
    page->Refresh();
    EXPECT_EQ(size->currentIndex(), c.index) << c.edge << ": other sizes leave the list alone";
  }
}

TEST_F(RenderTargetPage, ApplyTakesSizeAndInterval) {
  // The interval is cut to a whole number, so "7.9" stores 7 while the text stays. "-3" is stored
  // and shown as 0, "abc" reads as 0 but stays in the edit, and "1e12" stops at the largest int,
  // 2147483647.
  struct {
    const char* size;
    const char* typed;
    int edge;
    int interval;
    const char* shown;
  } const cases[] = {{"32", "2", 32, 2, "2"},
                     {"512", "7.9", 512, 7, "7.9"},
                     {"64", "-3", 64, 0, "0"},
                     {"128", "abc", 128, 0, "abc"},
                     {"256", "1e12", 256, 2147483647, "1e12"}};
  for (const auto& c : cases) {
    size->setCurrentIndex(size->findText(c.size));
    interval->setText(c.typed);
    Apply();
    EXPECT_EQ(target->m_edge, c.edge) << c.size;
    EXPECT_EQ(target->m_interval, c.interval) << c.typed;
    EXPECT_EQ(interval->text(), c.shown) << "a negative interval is shown again as 0";
  }
}

TEST_F(RenderTargetPage, ApplyMakesTheCubeAtTheChosenSize) {
  OffscreenDevice dev = CreateOffscreenDevice(64, 64);
  ASSERT_TRUE(SUCCEEDED(dev.result));
  TheEngineContext().device = dev.device.get();
  size->setCurrentIndex(size->findText("256"));
  interval->setText("3");
  Apply();
  ASSERT_NE(target->m_cube, nullptr);
  ASSERT_NE(target->m_depth, nullptr);
  D3DSURFACE_DESC desc{};
  ASSERT_TRUE(SUCCEEDED(target->m_cube->GetLevelDesc(0, &desc)));
  EXPECT_EQ(desc.Width, 256u);
  EXPECT_EQ(desc.Height, 256u);
  EXPECT_EQ(target->m_interval, 3);
  EXPECT_EQ(target->m_owner, scene.get());
  // Applies again to the same target, which already has a cube: the cube must be replaced by one
  // with an edge of 64.
  size->setCurrentIndex(size->findText("64"));
  Apply();
  ASSERT_NE(target->m_cube, nullptr);
  ASSERT_TRUE(SUCCEEDED(target->m_cube->GetLevelDesc(0, &desc)));
  EXPECT_EQ(desc.Width, 64u);
  // The device is local to this test and the target outlives the test body, so the target lets go
  // of its surfaces while the device still exists.
  target->Release();
}

TEST_F(RenderTargetPage, TargetDeletedWhileItsPageShows) {
  ShowProperties();
  TheTextureLibrary().SetCubeTarget(kSlot, nullptr);
  EXPECT_EQ(page->Target(), nullptr);
  interval->setText("5");
  Apply();  // nothing to write to
  // The target is already deleted; its old address is used only as a value in the record, which
  // Select must recognise as stale.
  const TreeItemRecord stale{page_codes::kRenderTarget, target, 0, kSlot, 0};
  // The page is taken off first, so the null ShownPage below shows that Select did not bring it
  // back.
  properties->ShowPage(nullptr);
  page->Select(&stale);
  EXPECT_EQ(properties->ShownPage(), nullptr) << "a stale record shows nothing";
}

TEST_F(RenderTargetPage, Screenshot) {
  ShowProperties();
  SaveShot(properties.get(), "editor_render_target_page.png");
}

}  // namespace
