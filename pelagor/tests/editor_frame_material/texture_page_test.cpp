// The texture viewer on textures of the off-screen device (which it shows, which it
// refuses, the colours it shows), and the texture page over the library: its items, its
// fill, "Show", "Load Other" and the item menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/com_ptr.h"
#include "editor/properties_wnd.h"
#include "editor/scene_tree.h"
#include "editor/texture_panel.h"
#include "editor/texture_viewer.h"
#include "editor/tree_items.h"
#include "editor/tree_items_fill.h"
#include "tests/support/offscreen_device.h"
#include "platform/file_dialog.h"
#include "tests/support/qt_test_application.h"
#include "tests/platform/temp_env.h"
#include "engine/textures/texture_library.h"

namespace {

// Drives the texture viewer and the texture page with small textures made on the spot, some filled
// directly on the device and some written as Targa files and loaded through the library. The
// library is shared by the whole process, so the fixture empties it and lends it a device before
// each test, and takes the device back afterwards. The last test is one long sequence: its library
// entry, bound page, viewer and dialog answer carry over from step to step, so its blocks depend
// on their order.
const auto* const kApp = AddQtTestApplication<QApplication>();

// An uncompressed 32-bit Targa file stored top row first.
std::string Tga32(int width, int height, const std::vector<std::uint32_t>& texels) {
  // The 18-byte header starts as zeros, which also stands for no image id, no colour map and an
  // origin of 0, 0.
  std::string bytes(18, '\0');
  bytes[2] = 2;
  // Sizes are stored low byte first: 64 gives 0x40, 0x00 and 256 gives 0x00, 0x01.
  bytes[12] = static_cast<char>(width & 0xff);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xff);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  // 32 bits per texel; in the next byte 0x20 puts the first row at the top and 0x08 declares eight
  // alpha bits.
  bytes[17] = 0x28;
  // The lowest byte goes first, so 0xffe02020 is written as 20 20 e0 ff: blue, green, red, alpha.
  for (std::uint32_t t : texels)
    for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<char>((t >> shift) & 0xff));
  return bytes;
}

// A picture to look at: four coloured quarters with a white diagonal.
std::vector<std::uint32_t> Quarters(int side) {
  std::vector<std::uint32_t> texels;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool right = x >= side / 2, bottom = y >= side / 2;
      std::uint32_t c =
          right ? (bottom ? 0xff2040e0u : 0xff20c040u) : (bottom ? 0xffe0c020u : 0xffe02020u);
      // Set after the quarter's colour so that the diagonal wins: with side 64, (40, 10) stays
      // 0xff20c040 but (40, 40) turns white.
      if (x == y) c = 0xffffffffu;
      texels.push_back(c);
    }
  return texels;
}

class TexturePage : public ::testing::Test {
 protected:
  void SetUp() override {
    dev = CreateOffscreenDevice(64, 64);
    ASSERT_EQ(dev.result, D3D_OK);
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(dev.device.get());
    viewer = std::make_unique<CTextureViewer>();
  }
  void TearDown() override {
    // The viewer goes while the library and the device still exist. This also runs when SetUp
    // stops early, where the pointer is still null and the reset does nothing.
    viewer.reset();
    TheTextureLibrary().Clear();
    // The library was given a raw pointer, and the device is destroyed with the fixture right
    // after this, so the pointer must not stay behind.
    TheTextureLibrary().SetDevice(nullptr);
  }

  // A texture of the format filled with one 32-bit or 16-bit value per texel.
  ComPtr<IDirect3DTexture8> Make(UINT w, UINT h, D3DFORMAT format, std::uint32_t value = 0) {
    ComPtr<IDirect3DTexture8> t;
    EXPECT_EQ(dev.device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, t.out()), D3D_OK);
    // DXT3 stores compressed 4 x 4 blocks, so there is no single texel to write and the texture is
    // returned unfilled. A failed creation returns null, which callers must check.
    if (!t || format == D3DFMT_DXT3) return t;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < h; ++y) {
      // Rows are stepped by the pitch because a locked row may be longer than its texels.
      auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch);
      for (UINT x = 0; x < w; ++x) {
        if (format == D3DFMT_R5G6B5) {
          // Keeps the low 16 bits: 0xff336699 fills an R5G6B5 texture with 0x6699.
          const auto v = static_cast<std::uint16_t>(value);
          std::memcpy(row + 2 * x, &v, 2);
        } else {
          std::memcpy(row + 4 * x, &value, 4);
        }
      }
    }
    t->UnlockRect(0);
    return t;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = env.Path(name);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used; binary mode keeps 0x0a bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TempEnv env;
  OffscreenDevice dev;
  std::unique_ptr<CTextureViewer> viewer;
};

TEST_F(TexturePage, TheViewerShowsWhatItCanAndRefusesTheRest) {
  struct Case {
    UINT w, h;
    D3DFORMAT format;
    int shown;
  };
  // One viewer runs through the cases in order. A 16-texel side is refused even beside 256, while
  // 32 is enough. The DXT3 case follows a shown texture, so it also checks that a refusal hides
  // the window and brings it back from 32 x 32 to 64 x 64.
  const Case cases[] = {
      {16, 256, D3DFMT_A8R8G8B8, 0}, {256, 16, D3DFMT_A8R8G8B8, 0}, {32, 32, D3DFMT_A8R8G8B8, 1},
      {64, 64, D3DFMT_DXT3, 0},      {64, 64, D3DFMT_A8R8G8B8, 1},  {64, 32, D3DFMT_R5G6B5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << c.format);
    ComPtr<IDirect3DTexture8> t = Make(c.w, c.h, c.format, 0xff336699u);
    ASSERT_TRUE(t);
    EXPECT_EQ(viewer->ShowTexture(t.get()), c.shown);
    EXPECT_EQ(viewer->isVisible(), c.shown == 1);
    if (c.shown) {
      EXPECT_EQ(viewer->ShownWidth(), static_cast<int>(c.w));
      EXPECT_EQ(viewer->ShownHeight(), static_cast<int>(c.h));
      EXPECT_EQ(viewer->size(), QSize(static_cast<int>(c.w), static_cast<int>(c.h)));
    } else {
      EXPECT_EQ(viewer->ShownWidth(), 0);
      EXPECT_EQ(viewer->size(), QSize(64, 64));
    }
  }
  EXPECT_EQ(viewer->ShowTexture(nullptr), 0);
}

TEST_F(TexturePage, TheViewerShowsEachTexelsRedGreenAndBlue) {
  struct Case {
    D3DFORMAT format;
    std::uint32_t value;
    QRgb expected;
  };
  // Full 5-bit red and 6-bit green must come out as 0xff, so a plain shift, giving 0xf8 or 0xfc,
  // would fail.
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, 0x80336699u, qRgb(0x33, 0x66, 0x99)},  // alpha not shown
      {D3DFMT_X8R8G8B8, 0x00ff8000u, qRgb(0xff, 0x80, 0x00)},
      {D3DFMT_R5G6B5, 0xf800u, qRgb(0xff, 0, 0)},
      {D3DFMT_R5G6B5, 0x07e0u, qRgb(0, 0xff, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ComPtr<IDirect3DTexture8> t = Make(32, 40, c.format, c.value);
    ASSERT_EQ(viewer->ShowTexture(t.get()), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
    // The texture is 32 wide and 40 high, so row 37 and column 31 catch swapped sides or a cut-off
    // edge. This reads the stored picture; the grab below reads what the widget paints.
    EXPECT_EQ(viewer->Picture().pixel(5, 37), c.expected);
    EXPECT_EQ(viewer->grab().toImage().pixel(31, 0), c.expected);
  }
  // A left-button release hides the window.
  QTest::mouseClick(viewer.get(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(TexturePage, ThePageShowsItsEntryAndLoadsAnotherFileIntoIt) {
  const std::string first = Write("Reef.tga", Tga32(64, 64, Quarters(64)));
  const std::string second =
      Write("other.tga", Tga32(32, 32, std::vector<std::uint32_t>(1024, 0xff00ff00u)));
  CTextureLibrary& library = TheTextureLibrary();
  const int id = library.Load(first.c_str(), -1);
  ASSERT_GT(id, 0);
  ASSERT_EQ(library.Load(first.c_str(), -1), id);  // two uses
  // Kept to prove later that loading another file reuses this same entry object.
  CTextureEntry* entry = library.Entry(id);

  CPropertiesWnd::SetPageMaker(
      146, [](QWidget* parent) -> QWidget* { return new CTexturePanel(parent); });
  auto properties = std::make_unique<CPropertiesWnd>();
  properties->resize(260, 300);
  ASSERT_TRUE(properties->OnCreate());
  auto* page = dynamic_cast<CTexturePanel*>(properties->PageByTemplate(146));
  ASSERT_NE(page, nullptr);
  properties->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(properties.get()));
  viewer->move(properties->geometry().right() + 40, 0);  // not over the page's buttons
  const auto saved = TheSceneTreeHooks();

  // The page's items: one per entry, kept by the entry, added once.
  ResetTreeItemStore(true);
  QTreeWidget tree;
  auto* root = new QTreeWidgetItem(&tree, QStringList{"Textures"});
  page->FillTree(&tree, &root, false);
  page->FillTree(&tree, &root, false);
  ASSERT_EQ(root->childCount(), 1);
  QTreeWidgetItem* item = root->child(0);
  EXPECT_EQ(item->text(0), "Reef.tga");
  EXPECT_EQ(ItemImage(item), 8);
  // The item's data leads to a record whose index is the library id; Select, ContextMenu and
  // Activate all find the entry through it.
  const auto record = FindTreeItemRecord(ItemData(item));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->PageCode(), 8);
  EXPECT_EQ(record->index, id);

  // Select fills and shows the page; the hidden viewer stays hidden.
  page->Select(&*record);
  EXPECT_EQ(properties->ShownPage(), page);
  EXPECT_EQ(page->BoundId(), id);
  EXPECT_EQ(page->findChild<QLabel*>("1065")->text(), "Reef.tga");
  EXPECT_EQ(page->findChild<QLineEdit*>("1023")->text().toStdString(), first);
  EXPECT_TRUE(page->findChild<QLineEdit*>("1023")->isReadOnly());
  EXPECT_FALSE(viewer->isVisible());
  QTest::mouseClick(page->findChild<QPushButton*>("1025"), Qt::LeftButton);
  ASSERT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->ShownWidth(), 64);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
  const char* dir = std::getenv("TEST_BINARY_DIR");
  ASSERT_TRUE(viewer->grab().save(QString(dir ? dir : ".") + "/editor_texture_viewer.png"));
  properties->resize(260, 160);
  ASSERT_TRUE(properties->grab().save(QString(dir ? dir : ".") + "/editor_texture_page.png"));

  // "Load Other": cancelled, nothing changes; a file loads into the same entry with its
  // name and use count, and the visible viewer shows the new picture.
  std::optional<std::string> answer;
  std::vector<std::string> titles;
  // The hook captures by reference, so each assignment to the answer decides the next dialog's
  // result; the empty optional means cancelled.
  const FileDialogHook oldHook = SetFileDialogHook([&](const FileDialogRequest& r) {
    titles.push_back(r.title);
    return answer;
  });
  QPushButton* loadOther = page->findChild<QPushButton*>("1109");
  QTest::mouseClick(loadOther, Qt::LeftButton);
  EXPECT_EQ(std::string(entry->m_path), first);
  answer = second;
  QTest::mouseClick(loadOther, Qt::LeftButton);
  ASSERT_EQ(library.Entry(id), entry);
  // The entry keeps its first name although its path now leads to other.tga.
  EXPECT_STREQ(entry->m_name, "Reef.tga");
  EXPECT_EQ(entry->m_useCount, 2);
  EXPECT_EQ(std::string(entry->m_path), second);
  EXPECT_EQ(page->findChild<QLineEdit*>("1023")->text().toStdString(), second);
  EXPECT_EQ(library.GetTexture(id), entry->m_texture);
  EXPECT_EQ(viewer->ShownWidth(), 32);
  EXPECT_EQ(viewer->Picture().pixel(3, 3), qRgb(0, 255, 0));
  // An unreadable file leaves the entry without a texture, the viewer refuses it.
  answer = Write("broken.tga", "not a picture");
  QTest::mouseClick(loadOther, Qt::LeftButton);
  EXPECT_EQ(library.Entry(id), entry);
  EXPECT_EQ(entry->m_texture, nullptr);
  EXPECT_FALSE(viewer->isVisible());
  // One cancelled dialog and two answered ones.
  EXPECT_EQ(titles, std::vector<std::string>(3, "Select Texture"));

  // The item menu 139 and a double click act on the item's entry.
  answer = first;
  std::vector<int> menus;
  int choice = CTexturePanel::kLoadOtherCommand;
  TheSceneTreeHooks().popup_menu = [&](int menu) {
    menus.push_back(menu);
    return choice;
  };
  // The broken file left the entry without a texture, so a texture afterwards proves that the
  // menu's load command ran.
  page->ContextMenu(*record);
  EXPECT_NE(entry->m_texture, nullptr);
  choice = CTexturePanel::kShowCommand;
  page->ContextMenu(*record);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(menus, (std::vector<int>{139, 139}));
  viewer->hide();
  page->Activate(*record);
  EXPECT_TRUE(viewer->isVisible());
  // A record whose entry is gone leaves the page as it was.
  TreeItemRecord stale = *record;
  // The library was emptied in SetUp and holds a single entry, so the next id has none.
  stale.index = id + 1;
  page->Select(&stale);
  EXPECT_EQ(page->BoundId(), id);

  // Both hooks capture locals of this test, so they are replaced before those locals go out of
  // scope.
  SetFileDialogHook(oldHook);
  TheSceneTreeHooks() = saved;
  properties.reset();
  CPropertiesWnd::SetPageMaker(146, nullptr);
}

}  // namespace
