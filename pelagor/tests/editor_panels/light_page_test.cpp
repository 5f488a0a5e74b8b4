// The light page: the type buttons and the renamed item, its number edits, its own
// refresh taken as no edit (attenuation 2 stays), the swatches opening the picker, keys
// while recording, the "Lights" items with menu 141, and the light deleted while shown.
#include <QCheckBox>
#include <QRadioButton>
#include <cstring>

#include "editor/color_picker_swatch.h"
#include "editor/number_edit.h"
#include "engine/objects/light.h"
#include "tests/editor_panels/panels_fixture.h"

namespace {

// The light under test is a point light in slot 0, which AddLight returns as the first free slot.
class LightPage : public PanelsFixture {
 protected:
  void SetUp() override {
    PanelsFixture::SetUp();
    ASSERT_EQ(scene->AddLight(D3DLIGHT_POINT, -1), 0);
    light = scene->m_lights[0].get();
    // The name is set before the tree is filled, so the item starts out with it.
    light->SetName("Lamp");
    ASSERT_EQ(tree->FillTree(false), 1);
    page = PageOf<CLightPage>(page_codes::kLight);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickItem(light));
  }
  QLineEdit* Edit(int id) { return Child<QLineEdit>(page, id); }

  CLight* light = nullptr;
  CLightPage* page = nullptr;
};

TEST_F(LightPage, ClickingTheItemShowsTheLight) {
  EXPECT_EQ(properties->ShownPage(), page);
  EXPECT_EQ(page->Light(), light);
  EXPECT_EQ(Edit(1065)->text(), "Lamp");
  EXPECT_TRUE(Child<QRadioButton>(page, 1017)->isChecked());
  // The range is compared as text with four decimals, whatever value a new light starts with.
  EXPECT_EQ(Edit(1049)->text(), QString::asprintf("%.4f", light->m_light.Range));
  EXPECT_EQ(scene->m_selectedTransform, light);
  EXPECT_EQ(scene->m_selectedSlot, 0);
  EXPECT_EQ(scene->m_selectionKind, CScene::kSelectLight);
  EXPECT_EQ(transform->Object(), light);
}

TEST_F(LightPage, TypeButtonsSetTheTypeAndRenameTheItem) {
  ShowProperties();
  struct {
    int button;
    D3DLIGHTTYPE type;
    // An item shows the name, the type in brackets and a trailing space, and the comparison is
    // exact.
    const char* item;
  } const cases[] = {{1018, D3DLIGHT_SPOT, "Lamp (Spot) "},
                     {1016, D3DLIGHT_DIRECTIONAL, "Lamp (Directional) "},
                     {1017, D3DLIGHT_POINT, "Lamp (Point) "}};
  for (const auto& c : cases) {
    QRadioButton* button = Child<QRadioButton>(page, c.button);
    // A click near the left edge lands on the button's mark; the middle may lie beyond the
    // caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    EXPECT_EQ(light->m_light.Type, c.type) << c.button;
    EXPECT_EQ(ItemOf(light)->text(0), c.item);
  }
  // The refresh checks the button of the light's type.
  light->m_light.Type = D3DLIGHT_SPOT;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(page, 1018)->isChecked(); }, 2000));
  EXPECT_EQ(light->m_light.Type, D3DLIGHT_SPOT) << "the refresh's own check is no edit";
}

TEST_F(LightPage, NumberEditsWriteTheLightRecord) {
  // A value unlike the others makes the copy visible: typing 0.02 into 1050 sets Attenuation1 and
  // also brings this 0.5 into Attenuation2.
  light->m_light.Attenuation0 = 0.5f;
  struct {
    int id;
    const char* typed;
    float D3DLIGHT8::*field;
    float stored;
  } const cases[] = {{1049, "40", &D3DLIGHT8::Range, 40.0f},
                     {1050, "0.02", &D3DLIGHT8::Attenuation1, 0.02f},
                     {1051, "0.3", &D3DLIGHT8::Theta, 0.3f},
                     {1052, "0.9", &D3DLIGHT8::Phi, 0.9f}};
  for (const auto& c : cases) {
    TypeInto(Edit(c.id), c.typed);
    EXPECT_FLOAT_EQ(light->m_light.*(c.field), c.stored) << c.id;
  }
  EXPECT_FLOAT_EQ(light->m_light.Attenuation2, 0.5f) << "an attenuation edit copies attenuation 0";
  struct {
    int spin;
    int edit;
    // With each edit at 1, one step adds 1 to the range, 0.0012 to the attenuation and 0.05 to
    // either angle.
    const char* shown;
  } const spins[] = {{1151, 1049, "2.0000"},
                     {1152, 1050, "1.0012"},
                     {1155, 1051, "1.0500"},
                     {1154, 1052, "1.0500"}};
  for (const auto& c : spins) {
    Edit(c.edit)->setText("1");
    Child<CSpinButton>(page, c.spin)->stepBy(1);
    EXPECT_EQ(Edit(c.edit)->text(), c.shown) << c.spin;
  }
}

TEST_F(LightPage, OwnRefreshLeavesAttenuationTwoAlone) {
  // The three values differ so that a wrong write shows. If the page took its own refresh of 1050
  // for an edit, Attenuation2 would turn from 0.25 into 0.5.
  light->m_light.Attenuation0 = 0.5f;
  light->m_light.Attenuation1 = 0.125f;
  light->m_light.Attenuation2 = 0.25f;
  light->m_light.Range = 10.0f;
  ShowProperties();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1050)->text() == "0.1250"; }, 2000));
  light->m_light.Range = 12.0f;  // a change the next refreshes write
  // A second change makes the refresh rewrite the edit while the page is already showing, not just
  // when it is first filled.
  light->m_light.Attenuation1 = 0.375f;
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1050)->text() == "0.3750"; }, 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1049)->text() == "12.0000"; }, 2000));
  EXPECT_FLOAT_EQ(light->m_light.Attenuation2, 0.25f);
  EXPECT_FLOAT_EQ(light->m_light.Attenuation1, 0.375f);
  EXPECT_FLOAT_EQ(light->m_light.Range, 12.0f);
}

TEST_F(LightPage, SwatchesOpenThePickerOnTheLightsColours) {
  ShowProperties();
  light->SetColor(1.0f, 0.5f, 0.0f, 1.0f);
  light->SetSpecular(0.0f, 0.0f, 1.0f, 1.0f);
  struct {
    int swatch;
    int kind;
  } const cases[] = {{1059, CLight::kColorKind}, {1060, CLight::kSpecularKind}};
  for (const auto& c : cases) {
    QTest::mouseClick(Child<CColorSwatch>(page, c.swatch), Qt::LeftButton);
    EXPECT_TRUE(picker->isVisible()) << c.swatch;
    // The light is compared through its CColorTarget base, the type under which the picker knows
    // it.
    EXPECT_EQ(picker->Target(), static_cast<CColorTarget*>(light));
  }
  // The swatches paint the colours.
  const auto centre = [&](int id) {
    CColorSwatch* s = Child<CColorSwatch>(page, id);
    // grab() renders the widget into an image, so the colour is read from what was painted and not
    // from a field.
    return s->grab().toImage().pixelColor(s->rect().center());
  };
  // 0.5 of full scale is 127.5, which the swatch paints as 128.
  EXPECT_EQ(centre(1059), QColor(255, 128, 0));
  EXPECT_EQ(centre(1060), QColor(0, 0, 255));
  picker->hide();
}

TEST_F(LightPage, PickedColourIsKeyedWhileRecording) {
  QTest::mouseClick(Child<CColorSwatch>(page, 1059), Qt::LeftButton);
  // The click must have set the target first, because the colour change below goes to whatever the
  // picker holds.
  ASSERT_EQ(picker->Target(), static_cast<CColorTarget*>(light));
  // At six frames to one, 1.0 gives frame 6.
  RecordAt(1.0f);  // frame 6
  // The picker's callback is called directly, with the dialog as its second argument. The green
  // byte is 0x40, so 64 / 255, about 0.251, should arrive in the light; the tolerance leaves room
  // for rounding.
  CColorPickerDlg::OnColorChanged(0xff204060u, picker.get());
  const std::uint8_t* key = KeyAt(light->m_colorTrack, 6);
  ASSERT_NE(key, nullptr);
  EXPECT_NEAR(light->m_color.g, 0x40 / 255.0f, 0.01f);
  picker->hide();
}

TEST_F(LightPage, MenuAddsAndDeletesLights) {
  // A copy, because the deletion below removes the light's item while the record is still used
  // afterwards.
  const TreeItemRecord record = *RecordOf(light);
  struct {
    int command;
    // Slot 0 holds the fixture's light, so the new ones fill 1, 2 and 3 in turn.
    int slot;
    D3DLIGHTTYPE type;
  } const adds[] = {{CLightPage::kAddDirectional, 1, D3DLIGHT_DIRECTIONAL},
                    {CLightPage::kAddPoint, 2, D3DLIGHT_POINT},
                    {CLightPage::kAddSpot, 3, D3DLIGHT_SPOT}};
  for (const auto& a : adds) {
    choice = a.command;
    page->ContextMenu(record);
    EXPECT_EQ(menus.back(), CLightPage::kMenu);
    ASSERT_NE(scene->m_lights[static_cast<std::size_t>(a.slot)], nullptr) << a.command;
    EXPECT_EQ(scene->m_lights[static_cast<std::size_t>(a.slot)]->m_light.Type, a.type);
    EXPECT_NE(ItemOf(scene->m_lights[static_cast<std::size_t>(a.slot)].get()), nullptr);
  }
  choice = CLightPage::kDelete;
  page->ContextMenu(record);
  EXPECT_EQ(scene->m_lights[0], nullptr);
  EXPECT_EQ(ItemOf(record.object), nullptr);
  EXPECT_EQ(properties->ShownPage(), nullptr);
  // (The tree selects the neighbouring item; nothing holds the deleted light.)
  EXPECT_NE(page->Light(), record.object);
  // The light no longer exists, so this compares plain addresses and follows neither of them.
  EXPECT_NE(static_cast<void*>(transform->Object()), record.object);
  page->ContextMenu(record);  // a stale record deletes nothing
  // Delete is still the chosen command, so this shows that the stale record did not take the
  // neighbouring light instead.
  EXPECT_NE(scene->m_lights[1], nullptr);
}

TEST_F(LightPage, NameSetsTheItemToTheDisplayName) {
  TypeInto(Edit(1065), "Moon");
  EXPECT_STREQ(light->Name(), "Moon");
  // The name itself stays bare; the type is added for the tree alone.
  EXPECT_EQ(ItemOf(light)->text(0), "Moon (Point) ");
}

TEST_F(LightPage, LightDeletedWhileItsPageShows) {
  ShowProperties();
  // The light is destroyed straight from the scene, without the menu, so the page and the
  // transform panel must let go of it unprompted.
  scene->m_lights[0].reset();
  EXPECT_EQ(page->Light(), nullptr);
  EXPECT_EQ(transform->Object(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Edit(1049)->text() == "-"; }, 2000));
  for (int id : {1050, 1051, 1052}) EXPECT_EQ(Edit(id)->text(), "-") << id;
  TypeInto(Edit(1049), "5");
  // With no light behind it, the swatch must not give the picker a target.
  QTest::mouseClick(Child<CColorSwatch>(page, 1059), Qt::LeftButton);
  EXPECT_EQ(picker->Target(), nullptr);
  // Keeps the page's timer running for two more periods after the light is gone.
  QTest::qWait(2 * CLightPage::kRefreshMs);
}

TEST_F(LightPage, Screenshot) {
  ShowProperties();
  light->SetColor(1.0f, 0.8f, 0.3f, 1.0f);
  light->SetSpecular(0.2f, 0.4f, 1.0f, 1.0f);
  light->m_light.Type = D3DLIGHT_SPOT;
  // The spot button is checked by a refresh, so waiting for it keeps the picture from showing the
  // old type.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QRadioButton>(page, 1018)->isChecked(); }, 2000));
  SaveShot(properties.get(), "editor_light_page.png");
}

}  // namespace
