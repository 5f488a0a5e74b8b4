/*
 * Drives the saver's setup dialog through its child widgets and compares the outcome with the
 * global display record, the settings file and the requests the fixture recorded. Widgets are
 * found by object name, mostly digits, so a renamed widget fails here. SetUp fills the record
 * first and then has the dialog read it again. The music file text reaches the record while it is
 * edited, but the music radio buttons reach it only through OK.
 */
#include "saver/settings/saver_setup_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/registry.h"
#include "saver/settings/settings_records.h"
#include "tests/settings/settings_fixture.h"

namespace {

class SaverSetup : public SettingsTest {
 public:
  void SetUp() override {
    // Must come first: the base class empties the window hooks, which would wipe the ones set
    // below.
    SettingsTest::SetUp();
    SettingsHooks& hooks = SettingsWindowHooks();
    hooks.project_name = [] { return std::string("Coral Reef"); };
    hooks.project_link_text = [] { return std::string("Reef Works"); };
    hooks.project_link_target = [] { return std::string("https://example.org/reef"); };
    SaverDisplaySettings& d = g_saverDisplaySettings;
    d.screenWidth = 1024;
    d.screenHeight = 768;
    d.bitsPerPixel = 16;
    d.musicMode = 1;
    SetRecordMusicFile(d, "/music/tide.wav");
    // The tests pass this same code to StoredDisplay to read the record back from the file.
    g_tankSettingsStore.Load(3763);  // the tank the saver chose
    dlg_.OnInitDialog();             // made with the fixture, before the records were set
  }

  // The type counts as well as the name, because findChild gives null for a widget of another
  // class. A miss is recorded under its name, and the null is still returned.
  template <typename T>
  T* Child(const char* name) {
    T* w = dlg_.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Falls back to "./" when TEST_BINARY_DIR is not set.
  std::string Shots() {
    const char* dir = std::getenv("TEST_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/";
  }

  // Built anew for each test and destroyed before the base fixture's members, so the private
  // folder outlives it.
  CSaverSetupDlg dlg_;
};

TEST_F(SaverSetup, OpensWithTheRecordAndTheProject) {
  EXPECT_EQ(dlg_.objectName().toStdString(), "180");
  EXPECT_EQ(dlg_.windowTitle().toStdString(), "Coral Reef Setup");
  // The match is exact, spelling and leading space included. This is the form SetupDisplayText
  // gives with false as its last argument: "16-bit" without an s.
  EXPECT_EQ(Child<QPushButton>("1261")->text().toStdString(),
            " 1024 x 768 Pixels  16-bit Color Deph");
  // Mode 1 in the record checks the button captioned Music Off.
  EXPECT_TRUE(Child<QRadioButton>("1171")->isChecked());
  EXPECT_EQ(Child<QLineEdit>("1115")->text().toStdString(), "/music/tide.wav");
  EXPECT_EQ(Child<QPushButton>("1117")->text().toStdString(), "Reef Works");
  const struct {
    const char* name;
    const char* text;
  } captions[] = {{"1170", "Music On"}, {"1171", "Music Off"}, {"1172", "Selected Music"},
                  {"1025", "<<"},       {"1", "OK"},           {"1253", "Change"}};
  // QAbstractButton is the common base of radio and push buttons, so one loop covers both.
  for (const auto& c : captions)
    EXPECT_EQ(Child<QAbstractButton>(c.name)->text().toStdString(), c.text) << c.name;
  EXPECT_EQ(Child<QLabel>("DisplayOptions")->text().toStdString(), "Display Options");
  EXPECT_EQ(Child<QLabel>("CreatedBy")->text().toStdString(), "Created  by");
  EXPECT_FALSE(Child<QLabel>("178")->pixmap().isNull());
  dlg_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
  // Checked only once the dialog is on screen, since a child of a hidden window reports false
  // anyway.
  EXPECT_FALSE(Child<QPushButton>("1253")->isVisible());
  dlg_.grab().save(QString::fromStdString(Shots() + "setup_dialog_180.png"));
}

TEST_F(SaverSetup, TheMusicFileFollowsTheEditAndTheFileDialog) {
  dlg_.show();
  auto* edit = Child<QLineEdit>("1115");
  edit->clear();
  QTest::keyClicks(edit, "/music/surf.mp3");
  EXPECT_EQ(RecordMusicFile(g_saverDisplaySettings), "/music/surf.mp3");
  QTest::keyClicks(edit, std::string(300, 'a').c_str());
  // 15 characters were there and 300 are added, which would make 315; the record keeps 255.
  EXPECT_EQ(RecordMusicFile(g_saverDisplaySettings).size(), 255u);

  env_.WriteFile("waves.mp3", "x");
  const std::string chosen = env_.Path("waves.mp3");
  std::vector<FileDialogRequest> asked;
  SettingsWindowHooks().project_music_file = [this] { return env_.Path("project.mid"); };
  // The hook holds this by reference, so changing it between clicks gives three outcomes: a
  // missing file, a cancel and an existing file.
  std::optional<std::string> answer = env_.Path("missing.mp3");
  SetFileDialogHook([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  QTest::mouseClick(Child<QPushButton>("1025"), Qt::LeftButton);  // a file that is not there
  // The length of 255 serves as a mark that the long typed text still stands.
  EXPECT_EQ(RecordMusicFile(g_saverDisplaySettings).size(), 255u);
  answer.reset();
  QTest::mouseClick(Child<QPushButton>("1025"), Qt::LeftButton);  // cancelled
  EXPECT_EQ(RecordMusicFile(g_saverDisplaySettings).size(), 255u);
  answer = chosen;
  QTest::mouseClick(Child<QPushButton>("1025"), Qt::LeftButton);
  EXPECT_EQ(edit->text().toStdString(), chosen);
  EXPECT_EQ(RecordMusicFile(g_saverDisplaySettings), chosen);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].title, "Select Music File");
  // The folder part of the project's music file, with its slash, is where the file dialog starts.
  EXPECT_EQ(asked[0].initial_folder, env_.root() + "/");
}

TEST_F(SaverSetup, DisplayLinkAndBackground) {
  dlg_.show();
  DisplayDeviceChoice answer;
  answer.width = 1600;
  answer.height = 1200;
  answer.adapter = 0;
  answer.device = 0;
  // BitsOfFormat maps 22 to 32 bits, hence the "32-bits" expected after the click.
  answer.format = 22;
  device_answer_ = answer;
  QTest::mouseClick(Child<QPushButton>("1261"), Qt::LeftButton);
  EXPECT_EQ(Child<QPushButton>("1261")->text().toStdString(),
            " 1600 x 1200 Pixels  32-bits Color Deph");
  ASSERT_EQ(asked_.size(), 1u);
  // The hook records the request before it writes the answer over it, so this shows the values the
  // device dialog was opened with.
  EXPECT_EQ(asked_[0].width, 1024);
  EXPECT_EQ(asked_[0].bits, 16);
  // The dialog must accept input again after the device choice returns.
  EXPECT_TRUE(dlg_.isEnabled());

  QTest::mouseClick(Child<QPushButton>("1117"), Qt::LeftButton);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://example.org/reef"});
  QTest::mouseClick(&dlg_, Qt::LeftButton, {}, QPoint(2, 2));  // no maker page set
  // The one entry is still the project link, so the background click opened nothing.
  EXPECT_EQ(opened_.size(), 1u);
  // No new dialog is needed: the value counts from the next click on.
  WriteRegString("makerpage", "https://example.org/maker");
  QTest::mouseClick(&dlg_, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(opened_.back(), "https://example.org/maker");
}

TEST_F(SaverSetup, EscapeKeepsItOpenAndOkStoresTheChoice) {
  dlg_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
  QTest::keyClick(&dlg_, Qt::Key_Escape);
  // A plain QDialog closes on Escape, so this one has to hold the key back.
  EXPECT_TRUE(dlg_.isVisible());
  QTest::mouseClick(Child<QRadioButton>("1172"), Qt::LeftButton);
  EXPECT_EQ(g_saverDisplaySettings.musicMode, 1);  // only OK takes the radio buttons
  QTest::mouseClick(Child<QPushButton>("1"), Qt::LeftButton);
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  EXPECT_EQ(g_saverDisplaySettings.musicMode, 2);
  // Read back from the file, which shows that OK stored the choice and did not just change the
  // global record.
  EXPECT_EQ(StoredDisplay(3763).musicMode, 2);
  EXPECT_EQ(StoredDisplay(3763).screenWidth, 1024);
}

TEST_F(SaverSetup, ClosingTheWindowTakesNoChoice) {
  dlg_.show();
  // Music On would give mode 0 if closing took it.
  QTest::mouseClick(Child<QRadioButton>("1170"), Qt::LeftButton);
  dlg_.close();
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_EQ(dlg_.result(), QDialog::Rejected);
  EXPECT_EQ(g_saverDisplaySettings.musicMode, 1);
  // StoredDisplay gives 0 for a missing record, so 1 also proves that the tank's record is in the
  // file.
  EXPECT_EQ(StoredDisplay(3763).musicMode, 1);
}

}  // namespace
