/*
 * Drives the device selection dialog as a user would and checks both what it shows and what it
 * writes back. The dialog works on an adapter list and a current adapter index owned by the test.
 * Choosing an adapter refills the device choice, the device brings its mode, and the mode decides
 * which multisample types are offered. Choices reach the list only through OK; Cancel drops them.
 * Controls are looked up by object name, which is a number in text form.
 */
#include "render/framework/device_select_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace framework;

namespace {

// Both kinds of device can render windowed; the windowed argument only sets the state in which the
// dialog finds them.
DeviceRecord MakeDevice(int type, std::vector<ModeRecord> modes, UINT current, bool windowed) {
  DeviceRecord d;
  d.deviceType = type;
  d.description = type == kDeviceTypeHal ? "HAL" : "REF";
  d.canDoWindowed = true;
  d.modes = std::move(modes);
  d.currentMode = current;
  d.windowed = windowed;
  return d;
}

// The devices start at different modes, HAL at index 1 and REF at 2, and the second adapter has
// REF as its current device. A switch of adapter or device therefore shows up in the selected
// mode.
AdapterList TwoAdapters(bool windowed) {
  const std::vector<ModeRecord> modes = {{640, 480, 23, 0x40, 80},
                                         {1024, 768, 22, 0x40, 71},
                                         {1280, 960, 21, 0x40, 71},
                                         {1280, 960, 20, 0x40, 71}};
  AdapterRecord a;
  a.description = "First board";
  a.desktop = {1280, 1024, 22};
  a.devices = {MakeDevice(kDeviceTypeHal, modes, 1, windowed),
               MakeDevice(kDeviceTypeRef, modes, 2, windowed)};
  AdapterRecord b = a;
  b.description = "Second board";
  b.currentDevice = 1;
  return {a, b};
}

// Types 2 and 4 are supported whatever the format, so the multisample list holds three entries:
// none, 2 and 4.
MultiSampleCheckFn TwoAndFour() {
  return [](UINT, int, int, bool, int type) { return type == 2 || type == 4; };
}

template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QString::fromLatin1(name));
  // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns a pointer.
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class DeviceSelectDialogTest : public ::testing::Test {};

}  // namespace

TEST_F(DeviceSelectDialogTest, ShowsCaptionsListsAndHiddenControls) {
  AdapterList adapters = TwoAdapters(false);
  UINT current = 0;
  DeviceSelectDialog dialog(adapters, current, TwoAndFour());
  dialog.show();
  EXPECT_EQ(dialog.objectName(), "144");
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Sélection des paramètres de rendu"));
  EXPECT_EQ(dialog.font().family(), "Courier New");

  QStringList labels;
  for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
  for (const char* want : {"&Périphérique:", "&Paramètre:", "&Résolution:", "&Multisample Type:"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(want))) << want;
  }
  EXPECT_EQ(Find<QPushButton>(dialog, "1")->text(), "OK");
  EXPECT_EQ(Find<QPushButton>(dialog, "2")->text(), "Annuler");

  QComboBox* adapterCombo = Find<QComboBox>(dialog, "1002");
  QComboBox* deviceCombo = Find<QComboBox>(dialog, "1000");
  QComboBox* modeCombo = Find<QComboBox>(dialog, "1003");
  QComboBox* msCombo = Find<QComboBox>(dialog, "1005");
  EXPECT_EQ(adapterCombo->count(), 2);
  EXPECT_EQ(adapterCombo->itemText(1), "Second board");
  EXPECT_EQ(deviceCombo->itemText(0), "HAL");
  EXPECT_EQ(deviceCombo->itemText(1), "REF");
  ASSERT_EQ(modeCombo->count(), 4);
  EXPECT_EQ(modeCombo->itemText(0), "640 x 480 x 16");
  // Formats 21 and 20 both read as 32 bits, so two entries carry the same text and only the index
  // tells them apart. Format 23 reads as 16.
  EXPECT_EQ(modeCombo->itemText(2), "1280 x 960 x 32");
  EXPECT_EQ(modeCombo->itemText(3), "1280 x 960 x 32");
  EXPECT_EQ(modeCombo->currentIndex(), 1);
  EXPECT_TRUE(modeCombo->isEnabled());
  ASSERT_EQ(msCombo->count(), 3);
  EXPECT_EQ(msCombo->itemText(0), "none");
  EXPECT_EQ(msCombo->itemText(2), "4 samples");

  // The multisample list and the window or fullscreen buttons exist and are filled in, but they
  // are not shown.
  EXPECT_FALSE(msCombo->isVisible());
  EXPECT_FALSE(Find<QRadioButton>(dialog, "1016")->isVisible());
  EXPECT_FALSE(Find<QRadioButton>(dialog, "1018")->isVisible());
  EXPECT_EQ(Find<QRadioButton>(dialog, "1016")->text(), "Use desktop &window");
  EXPECT_EQ(Find<QRadioButton>(dialog, "1018")->text(), "&Fullscreen mode:");
}

TEST_F(DeviceSelectDialogTest, OkWithoutChangeFromFullscreenIsCancel) {
  AdapterList adapters = TwoAdapters(false);
  UINT current = 0;
  DeviceSelectDialog dialog(adapters, current, TwoAndFour());
  dialog.show();
  QTest::mouseClick(Find<QPushButton>(dialog, "1"), Qt::LeftButton);
  // The device was already fullscreen and nothing was chosen, so OK reports Rejected, just as
  // Cancel does.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(adapters[0].devices[0].currentMode, 1u);
}

TEST_F(DeviceSelectDialogTest, OkWithoutChangeFromWindowedChoosesFullscreen) {
  AdapterList adapters = TwoAdapters(true);
  UINT current = 0;
  DeviceSelectDialog dialog(adapters, current, TwoAndFour());
  dialog.show();
  // The mode list is disabled while the device is windowed. OK still chooses fullscreen, which is
  // itself a change, so the same click as in the test above is Accepted here.
  EXPECT_FALSE(Find<QComboBox>(dialog, "1003")->isEnabled());
  QTest::mouseClick(Find<QPushButton>(dialog, "1"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(adapters[0].devices[0].windowed);
  EXPECT_FALSE(dialog.Windowed());
}

TEST_F(DeviceSelectDialogTest, ChoicesAreWrittenBackOnOk) {
  AdapterList adapters = TwoAdapters(true);
  UINT current = 0;
  DeviceSelectDialog dialog(adapters, current, TwoAndFour());
  dialog.show();
  QComboBox* adapterCombo = Find<QComboBox>(dialog, "1002");
  QComboBox* modeCombo = Find<QComboBox>(dialog, "1003");

  // The second adapter brings its own current device (REF) and its mode.
  adapterCombo->setCurrentIndex(1);
  EXPECT_EQ(Find<QComboBox>(dialog, "1000")->currentIndex(), 1);
  EXPECT_EQ(modeCombo->currentIndex(), 2);
  // The dialog began windowed with the mode list disabled; picking another adapter enables it.
  EXPECT_TRUE(modeCombo->isEnabled());

  modeCombo->setFocus();
  // A real key press takes the path of a user's choice and moves from index 2 to 3, the second of
  // the two entries with the same text.
  QTest::keyClick(modeCombo, Qt::Key_Down);
  EXPECT_EQ(modeCombo->currentIndex(), 3);
  QComboBox* msCombo = Find<QComboBox>(dialog, "1005");
  // Index 1 is the first type after "none", which is 2. It is stored below as the fullscreen type
  // because OK leaves windowed mode.
  msCombo->setCurrentIndex(1);

  QTest::mouseClick(Find<QPushButton>(dialog, "1"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(current, 1u);
  EXPECT_EQ(adapters[1].currentDevice, 1u);
  const DeviceRecord& ref = adapters[1].devices[1];
  EXPECT_EQ(ref.currentMode, 3u);
  EXPECT_FALSE(ref.windowed);
  EXPECT_EQ(ref.multiSampleFullscreen, 2);
  EXPECT_EQ(adapters[0].devices[0].currentMode, 1u);  // the first adapter is left alone
}

TEST_F(DeviceSelectDialogTest, CancelLeavesEverything) {
  AdapterList adapters = TwoAdapters(false);
  UINT current = 0;
  DeviceSelectDialog dialog(adapters, current, TwoAndFour());
  dialog.show();
  // Both choices differ from the stored ones, REF instead of HAL and mode 0 instead of 2, so a
  // write before OK would show in the checks below.
  Find<QComboBox>(dialog, "1000")->setCurrentIndex(1);
  Find<QComboBox>(dialog, "1003")->setCurrentIndex(0);
  QTest::mouseClick(Find<QPushButton>(dialog, "2"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(adapters[0].currentDevice, 0u);
  EXPECT_EQ(adapters[0].devices[1].currentMode, 2u);
}

TEST_F(DeviceSelectDialogTest, MultisampleListFollowsTheModeFormat) {
  AdapterList adapters = TwoAdapters(false);
  UINT current = 0;
  // Multisampling depends on the format here: format 22 allows types up to 8, the others none.
  DeviceSelectDialog dialog(adapters, current, [](UINT, int, int format, bool, int type) {
    return format == 22 && type <= 8;
  });
  dialog.show();
  QComboBox* msCombo = Find<QComboBox>(dialog, "1005");
  // The HAL starts at mode 1, in format 22, which gives "none" and the seven types from 2 to 8.
  // Mode 0 is in format 23, so the list must shrink to "none" as soon as it is selected.
  EXPECT_EQ(msCombo->count(), 8);  // none, 2 to 8
  Find<QComboBox>(dialog, "1003")->setCurrentIndex(0);
  EXPECT_EQ(msCombo->count(), 1);
}
