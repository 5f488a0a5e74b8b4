/*
 * Runs the settings window as a movie inside a frameless modal dialog. The movie sends text
 * commands to OnFSCommand, and the dialog answers by setting and reading movie variables. Run
 * starts the load, a timer waits for it, and the movie's own "setrect" makes the window visible;
 * "ok" or "cancel" then ends the event loop with a result. The edited values live in global
 * records that PushSettings copies to the movie and PullSettings copies back, so a tank's edits
 * must be pulled and saved before another tank is loaded.
 */
#include "saver/settings/flash_settings_dlg.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/registry.h"
#include "saver/settings/settings_addresses.h"
#include "saver/settings/settings_hooks.h"
#include "saver/settings/settings_movie.h"
#include "saver/settings/settings_records.h"
#include "saver/settings/settings_values.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

constexpr int kLoadPollMs = 10;
constexpr int kFishPushed = 12;
const char* const kMusicFilter = " (*.MP3;*.Mid;*.Wav)|*.MP3;*.Mid;*.Wav|";

std::string Number(int v) { return std::to_string(v); }
std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

CFlashSettingsDlg::CFlashSettingsDlg(std::unique_ptr<CShockwaveFlash> control, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), control_(std::move(control)) {
  setObjectName(QString::number(kResourceId));
  setWindowModality(Qt::ApplicationModal);
  if (!control_) {
    const SettingsHooks& hooks = SettingsWindowHooks();
    control_ = std::make_unique<SettingsMovie>(hooks.ProjectLinkTarget(), std::string());
  }
  control_->Widget()->setParent(this);
  control_->Widget()->setObjectName("1271");
  control_->SetFSCommandSink(
      [this](const std::string& command, const std::string& args) { OnFSCommand(command, args); });
  hidden_edit_ = new QLineEdit(this);
  hidden_edit_->setObjectName("1113");
  hidden_edit_->setEnabled(false);
  hidden_edit_->hide();
  load_timer_.setInterval(kLoadPollMs);
  connect(&load_timer_, &QTimer::timeout, this, &CFlashSettingsDlg::CheckLoaded);
}

// Members are destroyed before the QDialog base deletes its child widgets, so control_ is still
// there to be told. The sink holds this dialog's pointer, and dropping it keeps late commands out
// of a half-destroyed object.
CFlashSettingsDlg::~CFlashSettingsDlg() {
  // The control (one of the dialog's children) goes first, raising nothing more.
  if (control_) control_->SetFSCommandSink(nullptr);
}

int CFlashSettingsDlg::Run() {
  // Remembers a done() that comes while OnInitDialog is still running: quitting a loop that has
  // not started has no effect, and exec() would then wait for a signal already sent.
  bool finished = false;
  // QDialog::exec() would show the dialog at once and return when it is hidden. This loop ends on
  // finished instead, so the dialog can start hidden and hide itself again in SetDisplayText.
  QEventLoop loop;
  const auto connection = connect(this, &QDialog::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  // Stands as the result when the loop ends without done().
  setResult(kResultClosed);
  OnInitDialog();
  if (!finished) loop.exec();
  // The lambda refers to locals of this call, so it must be gone before they are.
  disconnect(connection);
  return result();
}

void CFlashSettingsDlg::OnInitDialog() {
  hide();
  control_->SetDragTarget(this);
  control_->SetMovie(MakeDataPath("fish3d.dat"));
  setWindowTitle("Pelagor 2");
  // The movie shows the window ("setrect") once it is loaded; until then it stays hidden.
  load_clock_.start();
  load_timer_.start();
}

// Polled every kLoadPollMs. A finished load only stops the timer, as the movie carries on by
// itself; reaching load_bound_ms_ closes the dialog with its own result. The load is tested first,
// so a movie that is complete when the bound passes still counts as loaded.
void CFlashSettingsDlg::CheckLoaded() {
  if (control_->PercentLoaded() >= 100) {
    load_timer_.stop();
  } else if (load_clock_.elapsed() >= load_bound_ms_) {
    load_timer_.stop();
    done(kResultMovieNotLoaded);
  }
}

void CFlashSettingsDlg::OnFSCommand(const std::string& command, const std::string& args) {
  if (command == "initvars") {
    FillMovie();
    // PullSettings reads the tank's values back from the movie only when this is 2.
    protocol_ = MovieInt(args);
    PushSettings();
    control_->SetVariable("may", "123");
  } else if (command == "selconf") {
    // Zero means no tank was selected yet, so there is nothing to save. Going from tank 2 to tank
    // 3 pulls the movie's values, saves them under kTankCodeBase + 2, and only then loads
    // kTankCodeBase + 3.
    if (selected_tank_ != 0) {
      PullSettings();
      SaveTankSettingsAs(kTankCodeBase + selected_tank_);
    }
    selected_tank_ = MovieInt(args);
    g_tankSettingsStore.Load(kTankCodeBase + selected_tank_);
    PushSettings();
    WriteRegString("smst", control_->GetVariable("sameset"));
    control_->SetVariable("_root.may2", "2");
  } else if (command == "browsemusic") {
    BrowseMusic();
  } else if (command == "setdisplay") {
    SetDisplayText();
  } else if (command == "setrect") {
    SetRect();
  } else if (command == "fps") {
    g_saverDisplaySettings.showFrameRate = MovieInt(args) != 0 ? 1 : 0;
  } else if (command == "selmusic") {
    // Held as text until PullSettings combines it with music_on_ into the music mode; under
    // protocol 2 the movie's variables replace both first.
    selected_music_ = args;
  } else if (command == "musicon") {
    music_on_ = args;
  } else if (command == "www" || command == "email" || command == "help") {
    OpenAddress(command, args);
  } else if (command == "ok") {
    StoreSettings();
    done(kResultOk);
  } else if (command == "cancel") {
    // Leaves without StoreSettings, so choices such as the data set and the frame limit are not
    // written.
    done(kResultCancel);
  }
  // "getconf", "uninstall" and anything else: nothing.
}

void CFlashSettingsDlg::FillMovie() {
  CShockwaveFlash& movie = *control_;
  movie.SetVariable("datapath", "");
  const std::vector<DataFileEntry> files = ListPreviewMovies(DataFolder(), ReadRegString("XR", ""));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string n = Number(static_cast<int>(i));
    movie.SetVariable("_root.bgn" + n, files[i].name);
    // The sense is inverted: "1" marks an entry without its data file.
    movie.SetVariable("_root.bgs" + n, files[i].has_data_file ? "0" : "1");
    if (files[i].current) movie.SetVariable("sel", n);
  }
  // At least 4 is reported: with two files the movie gets 4, though only entries 0 and 1 were
  // filled above.
  movie.SetVariable("bgnum", Number(std::max<int>(static_cast<int>(files.size()), 4)));
  movie.SetVariable("plrand", ReadRegString("play_random", "0"));
  movie.SetVariable("sameset", ReadRegString("smst", "0"));
  movie.SetVariable("shift", Number(ReadRegInt("shaq", 0)));
  movie.SetVariable("loadall", Number(ReadRegInt("laa", 0)));
  movie.SetVariable("tshift", TShiftText(ReadRegInt("se", 50)));
  movie.SetVariable("limfps", Number(ReadRegInt("limit_fps", 0)));
  movie.SetVariable("lfps", Number(ReadRegInt("lfps", 40)));
  movie.SetVariable("newXR", SettingsWindowHooks().DataSetInstalled() ? "1" : "0");
}

void CFlashSettingsDlg::PushSettings() {
  CShockwaveFlash& movie = *control_;
  const SaverDisplaySettings& display = g_saverDisplaySettings;
  const TankOptions& options = g_tankOptions;
  movie.SetVariable(
      "display", MovieDisplayText(display.screenWidth, display.screenHeight, display.bitsPerPixel));
  // Resets both music texts from the record, so unchanged flags are what PullSettings later turns
  // back into a mode.
  const MusicFlags flags = MusicFlagsOfMode(display.musicMode);
  selected_music_ = flags.selected;
  music_on_ = flags.on;
  const std::string music_file = RecordMusicFile(display);
  movie.SetVariable("musicfile", music_file);
  movie.SetVariable("playsel", selected_music_);
  movie.SetVariable("selmusic", selected_music_);
  movie.SetVariable("musicon", music_on_);
  movie.SetVariable("temppath", "..\\temp\\");
  // The cast drops the fraction: 7.9 is shown as 7.
  movie.SetVariable("fifo", Number(static_cast<int>(options.lightEventMinutes)));
  movie.SetVariable("fadeon", Number(static_cast<int>(options.lightEventOn)));
  movie.SetVariable("exitmouse", Number(options.exitOnMouseMove));
  movie.SetVariable("showboubles", Number(options.showBubbles));
  movie.SetVariable("showwater", Number(options.showWater));
  // Replaces the empty path sent above. The hint stays in the movie, since PullSettings does not
  // read "musicfile" back.
  if (music_file.empty()) movie.SetVariable("musicfile", "Click here to select music");
  movie.SetVariable("fps", Flag(display.showFrameRate != 0));
  // The movie counts from 1: fish[0] is "fishs1" and fish[11] is "fishs12". PullSettings uses the
  // same shift.
  for (int i = 0; i < kFishPushed; ++i)
    movie.SetVariable("fishs" + Number(i + 1), Number(options.fish[i]));
}

void CFlashSettingsDlg::PullSettings() {
  CShockwaveFlash& movie = *control_;
  SaverDisplaySettings& display = g_saverDisplaySettings;
  TankOptions& options = g_tankOptions;
  // With any other protocol these fields keep what the records and the "fps", "selmusic" and
  // "musicon" commands gave them; the music mode and "smst" below are stored either way.
  if (protocol_ == 2) {
    display.showFrameRate = MovieInt(movie.GetVariable("fps"));
    selected_music_ = movie.GetVariable("playsel");
    music_on_ = movie.GetVariable("musicon");
    options.exitOnMouseMove = MovieInt(movie.GetVariable("exitmouse"));
    options.showBubbles = MovieInt(movie.GetVariable("showboubles"));
    options.showWater = MovieInt(movie.GetVariable("showwater"));
    options.lightEventMinutes = static_cast<float>(MovieDouble(movie.GetVariable("fifo")));
    options.lightEventOn = static_cast<float>(MovieDouble(movie.GetVariable("fadeon")));
    for (int i = 0; i < kFishPushed; ++i)
      options.fish[i] = MovieInt(movie.GetVariable("fishs" + Number(i + 1)));
  }
  display.musicMode = MusicModeOfFlags({selected_music_, music_on_});
  WriteRegString("smst", movie.GetVariable("sameset"));
}

void CFlashSettingsDlg::StoreSettings() {
  CShockwaveFlash& movie = *control_;
  // The number in "sel" picks the name that FillMovie listed under it: "2" reads "bgn2". FillMovie
  // reads the stored "XR" back when it next builds the list.
  const std::string chosen = movie.GetVariable("bgn" + Number(MovieInt(movie.GetVariable("sel"))));
  // With no data set listed there is nothing to choose: the current one stays.
  if (!chosen.empty()) WriteRegString("XR", ChangeExtension(chosen, ".VQ"));
  WriteRegString("play_random", movie.GetVariable("plrand"));
  WriteRegInt("shaq", MovieInt(movie.GetVariable("shift")));
  WriteRegInt("laa", MovieInt(movie.GetVariable("loadall")));
  WriteRegInt("limit_fps", MovieInt(movie.GetVariable("limfps")));
  WriteRegInt("lfps", MovieInt(movie.GetVariable("lfps")));
  WriteRegInt("se", SeFromTShift(movie.GetVariable("tshift")));
  // Brings the last edits into the global records before the selected tank is saved.
  PullSettings();
  SaveTankSettingsAs(kTankCodeBase + selected_tank_);
}

void CFlashSettingsDlg::BrowseMusic() {
  const std::string start = SettingsWindowHooks().ProjectMusicFile();
  // Without a project music file this stays empty, so the comparison below cannot match a real
  // choice. With one, picking that same file counts as a cancel.
  const std::optional<std::string> start_path =
      start.empty() ? std::nullopt : std::optional<std::string>(start);
  const std::optional<std::string> chosen =
      ShowFileDialog(this, "Select music file", kMusicFilter, kFileDialogOpen, start_path);
  // A cancelled dialog gives back the path it started at.
  if (!chosen || chosen == start_path || !IsRegularFile(NativePath(*chosen))) return;
  SetRecordMusicFile(g_saverDisplaySettings, *chosen);
  // The movie is given what the record now holds rather than the raw choice, so the two agree.
  const std::string stored = RecordMusicFile(g_saverDisplaySettings);
  control_->SetVariable("musicfile2", stored);
  control_->SetVariable("musicfile", stored);
  control_->SetVariable("options.musicfile", stored);
}

void CFlashSettingsDlg::SetDisplayText() {
  // The dialog is out of the way and takes no input while the display is chosen; afterwards it
  // must be shown, enabled and activated again.
  setEnabled(false);
  hide();
  ChooseDisplayDevice(g_saverDisplaySettings, nullptr);
  show();
  setEnabled(true);
  raise();
  activateWindow();
  const SaverDisplaySettings& d = g_saverDisplaySettings;
  // Built after the choice and sent even if nothing changed.
  const std::string text = MovieDisplayText(d.screenWidth, d.screenHeight, d.bitsPerPixel);
  control_->SetVariable("display", text);
  control_->SetVariable("options.display", text);
}

void CFlashSettingsDlg::SetRect() {
  // A zero or negative size from the movie becomes 1.
  const int height = std::max(1, MovieInt(control_->GetVariable("xheight")));
  const int width = std::max(1, MovieInt(control_->GetVariable("xwidth")));
  resize(width, height);
  QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  if (on != nullptr) {
    const QRect area = on->geometry();
    // Centres on the window's screen, whose origin may not be zero: 800 x 600 on a 1920 x 1080
    // screen starting at x = 1920, y = 0 goes to (2480, 240).
    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
  control_->Widget()->setGeometry(0, 0, width, height);
  show();
  raise();
  activateWindow();
}

// The last branch serves "help", which ignores args and takes its file from the registry. An empty
// result opens nothing.
void CFlashSettingsDlg::OpenAddress(const std::string& command, const std::string& args) {
  std::optional<QUrl> url;
  if (command == "www")
    url = WebAddressUrl(args);
  else if (command == "email")
    url = MailAddressUrl(args);
  else
    url = HelpFileUrl(ReadRegString("helpfile", ""));
  if (url) SettingsWindowHooks().OpenUrl(*url);
}

// True means the key is used up and must not reach QDialog, where Enter would press a default
// button.
bool CFlashSettingsDlg::PreTranslateMessage(QKeyEvent* event) {
  // The movie's focused control had the key first; Enter never closes the window.
  if (event->type() == QEvent::KeyPress &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    event->accept();
    return true;
  }
  return false;
}

void CFlashSettingsDlg::keyPressEvent(QKeyEvent* event) {
  if (PreTranslateMessage(event)) return;
  // Escape still arrives here; QDialog answers it with reject(), which ends Run through finished.
  QDialog::keyPressEvent(event);
}
