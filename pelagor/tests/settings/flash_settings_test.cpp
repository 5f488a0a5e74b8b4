/*
 * Runs the settings window against a scripted movie that stands in for the real control: a test
 * sets variables and raises commands on it, the dialog reacts, and the test checks the variables,
 * the registry, the global display and tank records and the stored tank records. Values go out to
 * the movie with initvars and PushSettings and return with PullSettings, ok or selconf; how much
 * is taken back depends on the protocol number that initvars passes. A table of cases covers the
 * commands one by one, each on a fresh fixture. The last tests run the modal loops, where timers
 * have to do the driving, and finally operate the program's own movie through its widgets.
 */
#include "saver/settings/flash_settings_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "platform/registry.h"
#include "saver/settings/saver_settings.h"
#include "saver/settings/settings_movie.h"
#include "saver/settings/settings_records.h"
#include "tests/settings/settings_fixture.h"

namespace {

// Its members are public because the lambdas of the command table are not members of the fixture
// and still need the dialog and the movie.
class FlashSettings : public SettingsTest {
 public:
  // The dialog takes ownership of the movie, so the bare pointer is fetched before the move and is
  // valid just as long as dlg_ lives.
  void SetUp() override {
    SettingsTest::SetUp();
    auto control = std::make_unique<ScriptedMovie>();
    movie_ = control.get();
    dlg_ = std::make_unique<CFlashSettingsDlg>(std::move(control));
    // A new QDialog reports 0, which could be mistaken for a real result. While -7 is still there,
    // no command has ended the dialog.
    dlg_->setResult(-7);  // not ended
  }
  void TearDown() override {
    // The dialog goes before the base fixture takes down what it was set up with. movie_ dangles
    // from here until the next SetUp.
    dlg_.reset();
    SettingsTest::TearDown();
  }
  void Raise(const char* command, const char* args = "") { movie_->Raise(command, args); }
  std::string Var(const char* name) { return movie_->GetVariable(name); }
  void SetVar(const char* name, const char* value) { movie_->SetVariable(name, value); }

  ScriptedMovie* movie_ = nullptr;
  std::unique_ptr<CFlashSettingsDlg> dlg_;
};

// Screenshots go to the test's binary folder, or to the working folder when the variable is not
// set.
std::string Shots() {
  const char* dir = std::getenv("TEST_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/";
}

// Checks how the list of data sets is built. Each .bin file makes an entry, sorted by name: deep,
// lagoon, reef. bgs is "1" for lagoon, the one without a .VQ partner, and the partner is found in
// either case of the extension. x.vq has no .bin and is left out, so bgn3 stays empty.
TEST_F(FlashSettings, InitvarsFillsTheMovie) {
  for (const char* name : {"reef.bin", "reef.VQ", "lagoon.bin", "deep.bin", "deep.vq", "x.vq"})
    Touch(name);
  // Another folder and another case on purpose: the entry is matched by its bare name, so this
  // selects deep.bin, index 0.
  WriteRegString("XR", "/somewhere/else/DEEP.VQ");
  WriteRegString("play_random", "1");
  WriteRegString("smst", "1");
  WriteRegInt("shaq", 1);
  WriteRegInt("laa", 1);
  // Tenths: 55 is shown as "5.5".
  WriteRegInt("se", 55);
  WriteRegInt("limit_fps", 1);
  WriteRegInt("lfps", 25);
  // Makes newXR "1"; the next test does without the hook and gets "0".
  SettingsWindowHooks().data_set_installed = [] { return true; };

  Raise("initvars", "2");
  EXPECT_EQ(dlg_->Protocol(), 2);
  // bgnum is "4" although three sets are listed, and it is "4" in the next test with none, so it
  // must not be taken for the length of the list.
  const struct {
    const char* name;
    const char* value;
  } expected[] = {{"bgn0", "deep.bin"}, {"bgs0", "0"},        {"bgn1", "lagoon.bin"},
                  {"bgs1", "1"},        {"bgn2", "reef.bin"}, {"bgs2", "0"},
                  {"sel", "0"},         {"bgnum", "4"},       {"plrand", "1"},
                  {"sameset", "1"},     {"shift", "1"},       {"loadall", "1"},
                  {"tshift", "5.5"},    {"limfps", "1"},      {"lfps", "25"},
                  {"newXR", "1"},       {"may", "123"},       {"datapath", ""},
                  {"bgn3", ""}};
  for (const auto& e : expected) EXPECT_EQ(Var(e.name), e.value) << e.name;
}

// With no data files there is nothing to select, so sel is empty rather than "0". The other
// variables fall back to their defaults, not to blanks.
TEST_F(FlashSettings, InitvarsWithoutDataFilesUsesTheDefaults) {
  Raise("initvars", "1");
  const struct {
    const char* name;
    const char* value;
  } expected[] = {{"bgnum", "4"},  {"bgn0", ""},     {"sel", ""},
                  {"plrand", "0"}, {"sameset", "0"}, {"shift", "0"},
                  {"tshift", "5"}, {"lfps", "40"},   {"newXR", "0"}};
  for (const auto& e : expected) EXPECT_EQ(Var(e.name), e.value) << e.name;
}

// Pushes the records into the movie, then pulls changed variables back twice, first without a
// protocol and then with protocol 2, to show which fields depend on it.
TEST_F(FlashSettings, PushAndPullRoundTrip) {
  SaverDisplaySettings& d = g_saverDisplaySettings;
  d.screenWidth = 800;
  d.screenHeight = 600;
  d.bitsPerPixel = 16;
  // Mode 2 goes out as the flags playsel 1, selmusic 1 and musicon 0, checked in the table below.
  d.musicMode = 2;
  SetRecordMusicFile(d, "/music/waves.mp3");
  d.showFrameRate = 1;
  // The movie gets whole minutes, cut and not rounded: 7.9 is pushed as "7".
  g_tankOptions.lightEventMinutes = 7.9f;
  g_tankOptions.lightEventOn = 1.0f;
  g_tankOptions.exitOnMouseMove = 1;
  g_tankOptions.showBubbles = 0;
  // Different values in each slot expose a shift by one. The movie counts from 1, so fishs1 is
  // fish[0] = 20 and fishs12 is fish[11] = 31; fishs13 is never written although the record has a
  // slot for it.
  for (int i = 0; i < TankOptions::kFishSlots; ++i) g_tankOptions.fish[i] = 20 + i;

  dlg_->PushSettings();
  const struct {
    const char* name;
    const char* value;
  } pushed[] = {{"display", " 800 x 600 Pixels  16-bits Color Depth"},
                {"musicfile", "/music/waves.mp3"},
                {"playsel", "1"},
                {"selmusic", "1"},
                {"musicon", "0"},
                {"temppath", "..\\temp\\"},
                {"fifo", "7"},
                {"fadeon", "1"},
                {"exitmouse", "1"},
                {"showboubles", "0"},
                {"showwater", "1"},
                {"fps", "1"},
                {"fishs1", "20"},
                {"fishs12", "31"},
                {"fishs13", ""}};
  for (const auto& p : pushed) EXPECT_EQ(Var(p.name), p.value) << p.name;

  // With no file the movie shows a prompt. That text is for display and is not a path.
  SetRecordMusicFile(d, "");
  dlg_->PushSettings();
  EXPECT_EQ(Var("musicfile"), "Click here to select music");

  // What the movie changed comes back with protocol 2; the music mode and "sameset" always.
  const auto change_movie = [&] {
    SetVar("fps", "0");
    SetVar("playsel", "0");
    SetVar("musicon", "1");
    SetVar("exitmouse", "0");
    SetVar("showboubles", "1");
    SetVar("showwater", "0");
    SetVar("fifo", "12");
    SetVar("fadeon", "0");
    SetVar("fishs3", "4");
    SetVar("sameset", "1");
  };
  change_movie();
  // No initvars has been raised yet, so the frame rate and the fish keep their values (fish[2] is
  // still 20 + 2 = 22) although the movie's variables say otherwise.
  dlg_->PullSettings();  // protocol 0
  EXPECT_EQ(d.showFrameRate, 1);
  EXPECT_EQ(d.musicMode, 2);  // from the flags the last push set
  EXPECT_EQ(g_tankOptions.fish[2], 22);
  EXPECT_EQ(ReadRegString("smst", "?"), "1");

  Raise("initvars", "2");
  change_movie();
  dlg_->PullSettings();
  EXPECT_EQ(d.showFrameRate, 0);
  // Under protocol 2 the changed variables count: playsel 0 with musicon 1 gives mode 0.
  EXPECT_EQ(d.musicMode, 0);
  EXPECT_EQ(g_tankOptions.exitOnMouseMove, 0);
  EXPECT_EQ(g_tankOptions.showBubbles, 1);
  EXPECT_EQ(g_tankOptions.showWater, 0);
  EXPECT_FLOAT_EQ(g_tankOptions.lightEventMinutes, 12.0f);
  EXPECT_FLOAT_EQ(g_tankOptions.lightEventOn, 0.0f);
  // fishs3 is the third fish, index 2.
  EXPECT_EQ(g_tankOptions.fish[2], 4);
  EXPECT_EQ(g_tankOptions.fish[12], 32);  // the 13th is not the movie's
}

// One command and its expected effect. `before` prepares the state and may be null; `check` runs
// after the command. `what` names the case in a failure message.
struct CommandCase {
  const char* what;
  std::function<void(FlashSettings&)> before;
  const char* command;
  const char* args;
  std::function<void(FlashSettings&)> check;
};

// Returns the fixture unchanged; together with the two helpers below it keeps the table entries
// short.
FlashSettings& A(FlashSettings& t) { return t; }
std::string V(FlashSettings& t, const char* name) { return A(t).movie_->GetVariable(name); }
void S(FlashSettings& t, const char* name, const char* value) {
  A(t).movie_->SetVariable(name, value);
}
int Result(FlashSettings& t) { return A(t).dlg_->result(); }
std::string MusicOf(const SaverDisplaySettings& d) { return RecordMusicFile(d); }

// The entries do not build on each other, as the loop renews the fixture before each one. A new
// entry can go anywhere but has to set up all it needs in `before`.
const CommandCase kCommands[] = {
    {"ok stores the registry values and ends with 0",
     [](FlashSettings& t) {
       // sel is an index into the bgn names, so "2" picks bgn2. The first element is spelled as a
       // pair so that the type of the whole list can be deduced.
       for (auto [n, v] : {std::pair{"bgn2", "deep.bin"},
                           {"sel", "2"},
                           {"plrand", "1"},
                           {"shift", "1"},
                           {"loadall", "1"},
                           {"limfps", "1"},
                           {"lfps", "33"},
                           {"tshift", "2.5"}})
         S(t, n, v);
     },
     "ok", "",
     [](FlashSettings& t) {
       // The registry keeps the data set under its .VQ name, not the .bin name the movie lists.
       EXPECT_EQ(ReadRegString("XR", ""), "deep.VQ");
       EXPECT_EQ(ReadRegString("play_random", ""), "1");
       EXPECT_EQ(ReadRegInt("shaq", -1), 1);
       EXPECT_EQ(ReadRegInt("laa", -1), 1);
       EXPECT_EQ(ReadRegInt("limit_fps", -1), 1);
       EXPECT_EQ(ReadRegInt("lfps", -1), 33);
       // The reverse of the push: "2.5" is stored as 25 tenths.
       EXPECT_EQ(ReadRegInt("se", -1), 25);
       EXPECT_EQ(Result(t), CFlashSettingsDlg::kResultOk);
     }},
    {"ok with no data set listed keeps the current one",
     [](FlashSettings&) { WriteRegString("XR", "old.VQ"); }, "ok", "",
     [](FlashSettings&) { EXPECT_EQ(ReadRegString("XR", ""), "old.VQ"); }},
    {"ok before any selconf saves tank code 3762",
     [](FlashSettings&) { g_saverDisplaySettings.screenWidth = 640; }, "ok", "",
     [](FlashSettings& t) {
       // A tank is stored under 3762 plus its number, so 3762 itself is used while no tank is
       // selected; tank 1 is 3763 and tank 2 is 3764.
       EXPECT_EQ(t.StoredDisplay(3762).screenWidth, 640);
       EXPECT_EQ(g_tankSettingsStore.Code(), 0);  // the store's own tank is left alone
     }},
    {"ok takes the music flags of the FSCommands",
     [](FlashSettings& t) {
       // Raised as commands, not set as variables: the dialog has to remember both until ok, where
       // they make mode 2.
       A(t).movie_->Raise("selmusic", "1");
       A(t).movie_->Raise("musicon", "0");
     },
     "ok", "", [](FlashSettings& t) { EXPECT_EQ(t.StoredDisplay(3762).musicMode, 2); }},
    {"cancel ends with IDOK and stores nothing", [](FlashSettings& t) { S(t, "plrand", "1"); },
     "cancel", "",
     [](FlashSettings& t) {
       EXPECT_EQ(Result(t), CFlashSettingsDlg::kResultCancel);
       // The default "unset" comes back, so the value was not written at all, which reading "0"
       // could not prove.
       EXPECT_EQ(ReadRegString("play_random", "unset"), "unset");
       // Chunk 1 is missing from the record, so nothing was saved for the tank.
       EXPECT_TRUE(t.TankRecord(3762).GetChunk(1) == nullptr);
     }},
    {"fps 1 shows the frame rate", nullptr, "fps", "1",
     [](FlashSettings&) { EXPECT_EQ(g_saverDisplaySettings.showFrameRate, 1); }},
    {"fps 0 hides it", [](FlashSettings&) { g_saverDisplaySettings.showFrameRate = 1; }, "fps", "0",
     [](FlashSettings&) { EXPECT_EQ(g_saverDisplaySettings.showFrameRate, 0); }},
    {"the first selconf loads without saving", [](FlashSettings& t) { S(t, "sameset", "1"); },
     "selconf", "2",
     [](FlashSettings& t) {
       EXPECT_EQ(A(t).dlg_->SelectedTank(), 2);
       // 3762 + 2. Nothing was selected before, so there is no earlier tank to save and record
       // 3762 stays unwritten.
       EXPECT_EQ(g_tankSettingsStore.Code(), 3764);
       EXPECT_TRUE(t.TankRecord(3762).GetChunk(1) == nullptr);
       EXPECT_EQ(V(t, "may2"), "2");
       // sameset is stored even on this first selection, which saves no tank.
       EXPECT_EQ(ReadRegString("smst", ""), "1");
       EXPECT_EQ(Result(t), -7);
     }},
    {"selconf saves the selected tank, then loads the next",
     [](FlashSettings& t) {
       // Gives tank 2 a stored width of 800, then sets the live record to 1024, so that the two
       // tanks can be told apart afterwards.
       g_saverDisplaySettings.screenWidth = 800;
       SaveTankSettingsAs(3764);
       g_saverDisplaySettings.screenWidth = 1024;
       // Protocol 2 is needed for the fps variable below to be taken back when the tank is saved.
       A(t).movie_->Raise("initvars", "2");
       A(t).movie_->Raise("selconf", "1");
       S(t, "fps", "1");
     },
     "selconf", "2",
     [](FlashSettings& t) {
       EXPECT_EQ(t.StoredDisplay(3763).showFrameRate, 1);
       // Tank 1 had no stored record when it was selected; the live width of 1024 stayed and is
       // now saved with it.
       EXPECT_EQ(t.StoredDisplay(3763).screenWidth, 1024);
       EXPECT_EQ(g_saverDisplaySettings.screenWidth, 800);
       // The 1024 here is the height of the default record (1280 x 1024), not the width set for
       // tank 1.
       EXPECT_EQ(V(t, "display"), " 800 x 1024 Pixels  32-bits Color Depth");
     }},
    {"selconf twice with one tank saves and reloads it",
     [](FlashSettings& t) {
       A(t).movie_->Raise("initvars", "2");
       A(t).movie_->Raise("selconf", "1");
       S(t, "fishs1", "7");
     },
     "selconf", "1",
     [](FlashSettings& t) {
       // The variable went into the record, was saved, loaded again and pushed back, so the store,
       // the live options and the movie all have to show 7.
       EXPECT_EQ(t.StoredOptions(3763).fish[0], 7);
       EXPECT_EQ(g_tankOptions.fish[0], 7);
       EXPECT_EQ(V(t, "fishs1"), "7");
     }},
    {"getconf does nothing", nullptr, "getconf", "",
     [](FlashSettings& t) {
       EXPECT_EQ(Result(t), -7);
       // The settings file does not even exist, which shows that no save took place.
       EXPECT_FALSE(std::filesystem::exists(g_tankSettingsStore.Path()));
     }},
    {"uninstall does nothing", nullptr, "uninstall", "",
     [](FlashSettings& t) { EXPECT_EQ(Result(t), -7); }},
    {"a command of another case is ignored", nullptr, "OK", "",
     [](FlashSettings& t) {
       // Command names are compared with their case: "OK" is not "ok" and must not close the
       // window.
       EXPECT_EQ(Result(t), -7);
       EXPECT_FALSE(std::filesystem::exists(g_tankSettingsStore.Path()));
     }},
    {"browsemusic takes an existing file",
     [](FlashSettings& t) {
       // The file has to be there, since a path that does not exist is dropped, as the next case
       // shows.
       A(t).env_.WriteFile("song.mid", "MThd");
       const std::string path = A(t).env_.Path("song.mid");
       // The path is captured by value because the hook runs after this function has returned.
       SetFileDialogHook([path](const FileDialogRequest& r) {
         EXPECT_EQ(r.title, "Select music file");
         // The dialog's pattern list with semicolons is turned into the form Qt expects, patterns
         // separated by spaces, with the original text kept as the label.
         EXPECT_EQ(QtFilterOf(r.filter), " (*.MP3;*.Mid;*.Wav) (*.MP3 *.Mid *.Wav)");
         return std::optional<std::string>(path);
       });
     },
     "browsemusic", "",
     [](FlashSettings& t) {
       const std::string path = A(t).env_.Path("song.mid");
       EXPECT_EQ(MusicOf(g_saverDisplaySettings), path);
       // The path is shown in three places of the movie, and each has its own variable.
       for (const char* n : {"musicfile", "musicfile2", "options.musicfile"})
         EXPECT_EQ(V(t, n), path) << n;
     }},
    {"browsemusic leaves out a file that does not exist",
     [](FlashSettings& t) {
       const std::string path = A(t).env_.Path("gone.mp3");
       SetFileDialogHook([path](const FileDialogRequest&) { return std::optional(path); });
     },
     "browsemusic", "",
     [](FlashSettings& t) {
       EXPECT_EQ(MusicOf(g_saverDisplaySettings), "");
       EXPECT_EQ(V(t, "musicfile2"), "");
     }},
    {"browsemusic cancelled changes nothing",
     [](FlashSettings& t) {
       // The project offers a file that does exist, so the empty result shows that cancelling does
       // not fall back on it.
       A(t).env_.WriteFile("project.mp3", "x");
       const std::string path = A(t).env_.Path("project.mp3");
       SettingsWindowHooks().project_music_file = [path] { return path; };
       SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::string>(); });
     },
     "browsemusic", "",
     [](FlashSettings& t) {
       EXPECT_EQ(MusicOf(g_saverDisplaySettings), "");
       EXPECT_EQ(V(t, "musicfile"), "");
     }},
    {"www opens a web page", nullptr, "www", "www.example.org",
     [](FlashSettings& t) {
       EXPECT_EQ(A(t).opened_, std::vector<std::string>{"http://www.example.org"});
     }},
    {"www refuses another kind of address", nullptr, "www", "file:///usr/bin/xterm",
     [](FlashSettings& t) { EXPECT_TRUE(A(t).opened_.empty()); }},
    {"email opens a mail address", nullptr, "email", "fish@example.org",
     [](FlashSettings& t) {
       EXPECT_EQ(A(t).opened_, std::vector<std::string>{"mailto:fish@example.org"});
     }},
    {"help opens the help file", [](FlashSettings&) { WriteRegString("helpfile", "/h/Help.html"); },
     "help", "",
     [](FlashSettings& t) {
       EXPECT_EQ(A(t).opened_, std::vector<std::string>{"file:///h/Help.html"});
     }},
    {"setdisplay stores the chosen device and mode",
     [](FlashSettings& t) {
       DisplayDeviceChoice answer;
       answer.width = 1024;
       answer.height = 768;
       answer.adapter = 0;
       answer.device = 1;
       // The record keeps bits per pixel, not the format: 23 is stored as 16 bits.
       answer.format = 23;
       A(t).device_answer_ = answer;
     },
     "setdisplay", "",
     [](FlashSettings& t) {
       const SaverDisplaySettings& d = g_saverDisplaySettings;
       EXPECT_EQ(d.screenWidth, 1024);
       EXPECT_EQ(d.screenHeight, 768);
       EXPECT_EQ(d.bitsPerPixel, 16);
       // Set together with the chosen device; the test after the table puts it to 0 and then no
       // device is preset.
       EXPECT_EQ(d.deviceChoice, 123);
       EXPECT_EQ(d.device, 1);
       EXPECT_EQ(V(t, "display"), " 1024 x 768 Pixels  16-bits Color Depth");
       EXPECT_EQ(V(t, "options.display"), " 1024 x 768 Pixels  16-bits Color Depth");
     }},
    {"setdisplay without a choice keeps the record", nullptr, "setdisplay", "",
     [](FlashSettings& t) {
       EXPECT_EQ(g_saverDisplaySettings.screenWidth, 1280);
       // The text is written to the movie even when the dialog gives no answer, from the unchanged
       // record.
       EXPECT_EQ(V(t, "display"), " 1280 x 1024 Pixels  32-bits Color Depth");
     }},
};

TEST_F(FlashSettings, FSCommandEffects) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.what);
    // Each case on a fresh registry, settings file, records and dialog.
    TearDown();
    // TearDown leaves these behind. Without their removal, values stored by one case would be read
    // by the next.
    std::filesystem::remove_all(env_.Path("config"));
    std::filesystem::remove(g_tankSettingsStore.Path());
    // Fields of the fixture object outlive TearDown and SetUp, so the opened addresses and the
    // prepared answer have to be reset by hand.
    opened_.clear();
    device_answer_.reset();
    SetUp();
    // An empty std::function throws when called, and many cases have no preparation.
    if (c.before) c.before(*this);
    Raise(c.command, c.args);
    c.check(*this);
  }
}

// Raises setdisplay twice without an answer, so the record stays as set and the requests in asked_
// can be compared. Just deviceChoice differs: at 0 the dialog still gets the mode but no device to
// start from.
TEST_F(FlashSettings, SetdisplayStartsAtTheRecord) {
  g_saverDisplaySettings.screenWidth = 1600;
  g_saverDisplaySettings.screenHeight = 1200;
  g_saverDisplaySettings.bitsPerPixel = 16;
  g_saverDisplaySettings.adapter = 0;
  g_saverDisplaySettings.device = 1;
  Raise("setdisplay");
  g_saverDisplaySettings.deviceChoice = 0;
  Raise("setdisplay");
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[0].width, 1600);
  EXPECT_EQ(asked_[0].height, 1200);
  EXPECT_EQ(asked_[0].bits, 16);
  EXPECT_TRUE(asked_[0].preset_device);
  EXPECT_EQ(asked_[0].device, 1);
  EXPECT_FALSE(asked_[1].preset_device);
}

// Initializing loads the movie but keeps the window hidden. The movie decides its size through
// xwidth and xheight, and setrect then sizes, centres and shows it.
TEST_F(FlashSettings, SetrectShowsTheWindowCentred) {
  dlg_->OnInitDialog();
  EXPECT_EQ(movie_->movie, data_folder_ + "fish3d.dat");
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "Pelagor 2");
  EXPECT_FALSE(dlg_->isVisible());
  SetVar("xwidth", "400");
  SetVar("xheight", "300");
  Raise("setrect");
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(dlg_->size(), QSize(400, 300));
  EXPECT_EQ(movie_->geometry(), QRect(0, 0, 400, 300));
  const QRect screen = dlg_->screen()->geometry();
  // Centres are whole pixels, so an even and an odd size can differ by one.
  EXPECT_NEAR(dlg_->geometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(dlg_->geometry().center().y(), screen.center().y(), 1);
  auto* hidden = dlg_->findChild<QWidget*>("1113");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(hidden->isEnabled());
  Raise("cancel");
}

// A movie stuck at 50 percent must not hold Run for ever: after the bound it returns a result of
// its own, and the window has never been shown.
TEST_F(FlashSettings, AMovieThatNeverLoadsEndsTheWaitInTime) {
  movie_->percent = 50;
  dlg_->SetLoadBound(100);
  EXPECT_EQ(dlg_->Run(), CFlashSettingsDlg::kResultMovieNotLoaded);
  EXPECT_FALSE(dlg_->isVisible());

  // A loaded movie is not ended by the bound.
  movie_->percent = 100;
  // Queued before Run, which blocks. 300 lies beyond the bound of 100, so ending with the cancel
  // result shows that the bound no longer counts once the movie is loaded.
  QTimer::singleShot(300, [this] { Raise("cancel"); });
  EXPECT_EQ(dlg_->Run(), CFlashSettingsDlg::kResultCancel);
}

// Finds the visible top-level dialog of a name.
QWidget* Visible(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

// No movie file is put in the data folder, so the settings fall through to the setup dialog.
TEST_F(FlashSettings, WithoutAMovieTheSetupDialogFollows) {
  bool setup_shown = false;
  QTimer poll;
  // RunSaverSettings blocks in its own event loop, so a timer has to look for the dialog and press
  // its button from inside.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* setup = Visible("180")) {
      setup_shown = true;
      // Stopped before the click, so that a later tick cannot press the button again while the
      // dialog closes.
      poll.stop();
      QTest::mouseClick(setup->findChild<QPushButton*>("1"), Qt::LeftButton);
    }
  });
  poll.start(20);
  EXPECT_EQ(RunSaverSettings(true), QDialog::Accepted);
  EXPECT_TRUE(setup_shown);
}

// The program's own movie, driven through its controls.
class SettingsMovieWindow : public SettingsTest {};

// Looks a control up by its object name and records a failure with that name when it is missing.
template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Clicks a check box or radio button on its indicator.
void Tick(QWidget* movie, const char* name) {
  auto* button = Child<QAbstractButton>(movie, name);
  // 8 pixels from the left, at half height. The centre of a wide button can lie beyond its label,
  // where Qt ignores the click.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// An empty fish3d.dat is enough for the window to start, since its contents are not used by the
// program's own movie. The steps run in a timer callback while Run blocks; the stored results are
// checked after it returns.
TEST_F(SettingsMovieWindow, PlaysTheSettingsAndStoresWhatTheUserChose) {
  Touch("fish3d.dat");
  for (const char* name : {"reef.bin", "reef.VQ", "lagoon.bin", "lagoon.VQ"}) Touch(name);
  WriteRegString("XR", "reef.VQ");
  SettingsWindowHooks().project_link_target = [] { return std::string("www.example.org"); };
  g_saverDisplaySettings.screenWidth = 1024;
  g_saverDisplaySettings.screenHeight = 768;
  SetRecordMusicFile(g_saverDisplaySettings, "");

  CFlashSettingsDlg dlg;
  bool driven = false;
  // Fires as soon as the event loop of Run starts; called directly, the steps would run before
  // there is a window.
  QTimer::singleShot(0, [&] {
    const bool shown = QTest::qWaitFor([&] { return dlg.isVisible(); }, 5000);
    EXPECT_TRUE(shown);
    // Ends Run with a result of its own, so a window that never appears fails the test instead of
    // hanging it.
    if (!shown) return dlg.done(99);
    QWidget* movie = &static_cast<SettingsMovie&>(dlg.Control());
    // The movie selects tank 1 by itself while starting.
    EXPECT_EQ(dlg.SelectedTank(), 1);
    EXPECT_EQ(Child<QLabel>(movie, "display")->text().toStdString(),
              " 1024 x 768 Pixels  32-bits Color Depth");
    EXPECT_EQ(Child<QPushButton>(movie, "musicfile")->text().toStdString(),
              "Click here to select music");
    auto* sets = Child<QListWidget>(movie, "datasets");
    EXPECT_EQ(sets->count(), 2);
    // The selection comes from the registry's reef.VQ, matched to the listed reef.bin.
    EXPECT_EQ(sets->currentItem()->text().toStdString(), "reef.bin");
    dlg.grab().save(QString::fromStdString(Shots() + "settings_window_196.png"));

    // Enter does not close the window.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());

    // Tank 1: bubbles off, fish 1 a species of its own; then tank 2 with the frame rate.
    Tick(movie, "showboubles");
    auto* fish1 = Child<QSpinBox>(movie, "fishs1");
    // Selecting the old number first makes the typed digit replace it; Tab then leaves the field
    // and ends the edit.
    fish1->selectAll();
    QTest::keyClicks(fish1, "9");
    QTest::keyClick(fish1, Qt::Key_Tab);
    auto* tank = Child<QComboBox>(movie, "tank");
    // Switching saves tank 1 with the changes made so far and loads tank 2, whose bubbles are
    // still on.
    tank->setCurrentIndex(1);  // "Tank 2", as a user's choice from the list
    EXPECT_EQ(dlg.SelectedTank(), 2);
    EXPECT_TRUE(Child<QCheckBox>(movie, "showboubles")->isChecked());  // tank 2's own
    Tick(movie, "fps");
    Tick(movie, "musicOff");

    // The data set, the scene change and the frame-rate limit.
    sets->setCurrentRow(0);  // lagoon.bin
    // The list is sorted, so row 0 is lagoon and the stored set changes from reef to lagoon.
    Tick(movie, "shift");
    auto* tshift = Child<QDoubleSpinBox>(movie, "tshift");
    tshift->selectAll();
    QTest::keyClicks(tshift, "2.5");
    QTest::keyClick(tshift, Qt::Key_Tab);
    Tick(movie, "limfps");

    // Dragging the background moves the window.
    const QPoint before = dlg.pos();
    QTest::mousePress(movie, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(movie, QPoint(34, 24));
    QTest::mouseRelease(movie, Qt::LeftButton, {}, QPoint(34, 24));
    // The window moves by the distance of the drag: (34, 24) minus (4, 4).
    EXPECT_EQ(dlg.pos() - before, QPoint(30, 20));

    QTest::mouseClick(Child<QPushButton>(movie, "www"), Qt::LeftButton);
    // Set at the last step, so the assertion after Run proves that the callback got this far and
    // did not leave early.
    driven = true;
    QTest::mouseClick(Child<QPushButton>(movie, "ok"), Qt::LeftButton);
  });
  EXPECT_EQ(dlg.Run(), CFlashSettingsDlg::kResultOk);
  ASSERT_TRUE(driven);

  // Tank 1 was stored by the switch to tank 2, and tank 2 by ok. The bubbles set off in one and on
  // in the other show that the records were not mixed up.
  EXPECT_EQ(StoredOptions(3763).showBubbles, 0);
  EXPECT_EQ(StoredOptions(3763).fish[0], 9);
  EXPECT_EQ(StoredDisplay(3764).showFrameRate, 1);
  // Ticking musicOff gives mode 1.
  EXPECT_EQ(StoredDisplay(3764).musicMode, 1);
  EXPECT_EQ(StoredOptions(3764).showBubbles, 1);
  EXPECT_EQ(ReadRegString("XR", ""), "lagoon.VQ");
  EXPECT_EQ(ReadRegInt("shaq", -1), 1);
  EXPECT_EQ(ReadRegInt("se", -1), 25);
  EXPECT_EQ(ReadRegInt("limit_fps", -1), 1);
  // The limit was switched on without touching the number, so the default of 40 is stored.
  EXPECT_EQ(ReadRegInt("lfps", -1), 40);
  EXPECT_EQ(opened_, std::vector<std::string>{"http://www.example.org"});
}

}  // namespace
