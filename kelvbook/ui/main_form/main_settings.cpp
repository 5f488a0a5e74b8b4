// The settings files as the main window reads them at its first show and writes them at
// the end of the program.
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/file_dialogs.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/draw_grid_file.h"
#include "kelvbook/settings/version_server_file.h"
#include "kelvbook/settings/window_file.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/intake/add_files.h"
#include "kelvbook/ui/languages/ui_text_qt.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/main_form/main.h"
#include "kelvbook/ui/main_form/other_forms.h"
#include "kelvbook/ui/main_form/window_place.h"
#include "kelvbook/ui/options/colour_choice.h"
#include "kelvbook/ui/options/list_display_options.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"
#include "kelvbook/ui/widgets/gauge.h"
#include "kelvbook/ui/widgets/tcolor.h"

namespace kelvbook {

namespace {

// Only ever checks the box, so a setting that is off leaves an already checked box as it is; a
// null box is skipped.
void tick(QCheckBox* box) {
  if (box) box->setChecked(true);
}

// Stored bounds are the window's content rectangle: its frame is the window manager's, and
// its size is not known before the window has been framed, so a frame position applied then
// would come back shifted by the title bar at every start.
void apply_bounds(QWidget* w, const settings::window_bounds_read& b) {
  // read_window_xml passes layoutOptionsFrame without testing it for null, so the test is made
  // here.
  if (!w) return;
  QRect r = w->geometry();
  // Each bound is optional, and one that is missing keeps the window's present value. setHeight
  // and setWidth hold the top left corner still, and moveTop and moveLeft keep the size; setTop or
  // setLeft would stretch the window instead.
  if (b.height) r.setHeight(*b.height);
  if (b.width) r.setWidth(*b.width);
  if (b.top) r.moveTop(*b.top);
  if (b.left) r.moveLeft(*b.left);
  // A stored size of zero or less is raised to the window's minimum, and to 1 by 1 where no
  // minimum is set, so place_on_screens gets a real rectangle. With a minimum of 300 by 200, a
  // stored 0 by 500 becomes 300 by 500.
  r.setSize(r.size().expandedTo(w->minimumSize()).expandedTo(QSize(1, 1)));
  QList<QRect> screens;
  for (QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  QScreen* primary = QGuiApplication::primaryScreen();
  // Without a primary screen the empty rectangle makes place_on_screens give r back unchanged.
  w->setGeometry(place_on_screens(r, screens, primary ? primary->availableGeometry() : QRect()));
}

// Counterpart of apply_bounds: it takes the content rectangle from geometry(), not
// frameGeometry(), so that a start followed by an end does not shift the window. A null window
// gives default bounds.
settings::window_bounds bounds_of(QWidget* w) {
  settings::window_bounds b;
  if (!w) return b;
  b.maximised = w->isMaximized();
  QRect r = w->geometry();
  if (b.maximised) {
    // the normal bounds, as the window comes back when it is restored
    if (QRect normal = w->normalGeometry(); normal.isValid()) r = normal;
  }
  b.height = r.height();
  b.width = r.width();
  b.top = r.top();
  b.left = r.left();
  return b;
}

}  // namespace

// ---- the options dialog ----

void TForm1::connect_options() {
  Tdisplay_options* o = display_options;
  // The dialog gets a pointer to this window's own settings_, the object options_applied reads
  // from. The pointer stays good because program_forms deletes the dialog before this window.
  o->set_settings(&settings_);
  connect(o, &Tdisplay_options::applied, this, &TForm1::options_applied);
  connect(o, &Tdisplay_options::language_chosen, this, &TForm1::options_language_chosen);
  connect(o, &Tdisplay_options::language_add_requested, this, [this] {
    // An empty answer from the file chooser adds no language.
    auto chosen = platform::choose_file_to_open(
        display_options, {package_open_title, QStringLiteral("Ostrig lang file (*.lang)"), QStringLiteral("lang"), {}});
    if (chosen) add_new_language(chosen->toStdString());
  });
}

void TForm1::options_applied() {
  Tdisplay_options* o = display_options;
  // a newly shown column starts 40 wide, a shown one keeps its width; both grids alike
  for (int column = 0; column < settings::list_column_count; ++column) {
    // A negative width marks a hidden column. With its box checked, a column at -1 becomes 40
    // while one at 120 stays at 120; with the box unchecked, either becomes -1.
    if (o->column_boxes[static_cast<std::size_t>(column)]->isChecked()) {
      if (display_list1->column_width(column) < 0) display_list1->set_column_width(column, 40);
    } else {
      display_list1->set_column_width(column, -1);
    }
  }
  // the search-result grid takes the list grid's widths
  for (int column = 0; column < settings::list_column_count; ++column)
    display_list1->set_column_width(column, display_list1->column_width(column));
  const settings::options_values& v = settings_.options();
  // Here the boxes follow the options both ways, so an option turned off also clears its box,
  // unlike tick in read_options_xml.
  adding_files1->crccheck->setChecked(v.crc32);
  adding_files1->md5check->setChecked(v.md5);
  adding_files1->sha1check->setChecked(v.sha1);
  apply_bars(settings_.progress_style());
}

void TForm1::options_language_chosen(int row) {
  // Loading a language can clear and refill the genre, dub and sub lists of display_single1, which
  // would lose a choice made there. The change is therefore refused while that frame is not hidden
  // and the adding frame is.
  if (!display_single1->isHidden() && adding_files1->isHidden()) {
    platform::show_warning(display_options, settings_.texts()[34]);
    return;
  }
  std::vector<language> languages = settings_.languages();
  // A row outside the list returns before anything has been changed.
  if (row < 0 || static_cast<std::size_t>(row) >= languages.size()) return;
  // This works on a copy that set_languages hands back, with exactly one entry selected: row 1 of
  // three gives 0, 1, 0.
  for (std::size_t r = 0; r < languages.size(); ++r) languages[r].selected = static_cast<int>(r) == row ? 1 : 0;
  settings_.set_languages(languages);
  // The language file is applied before the grids are repainted and the status text is fetched.
  load_language(languages[static_cast<std::size_t>(row)].file);
  display_options->repaint_grids();
  set_status(2, ui_qtext(settings_.texts(), 48));
  start_status_timer();
}

// ---- readers ----

void TForm1::read_options_xml(const std::string& path) {
  // The answer is kept for the end of the method: a file that names no style leaves the progress
  // bars alone.
  const bool style_named = settings_.read_options(path);
  const settings::options_values& v = settings_.options();
  // The two flags and the three boxes are only switched on here; an option that is off leaves the
  // earlier state standing.
  if (v.tip) show_tips_ = true;
  if (v.update_check) update_check_enabled_ = true;
  // the adding frame's tasks start as the options say
  if (v.crc32) tick(adding_files1->crccheck);
  if (v.sha1) tick(adding_files1->sha1check);
  if (v.md5) tick(adding_files1->md5check);
  if (style_named) apply_bars(settings_.progress_style());
}

// Each of the three progress displays exists twice, as a gradient_bar and as a TCGauge. Once a
// style is accepted, one set is shown and the other hidden.
void TForm1::apply_bars(const std::string& value) {
  if (!settings_.set_progress_style(value)) return;  // no style: the display stays as it is
  // old_style and win_blue are looked at only after set_progress_style has accepted the value.
  const settings::options_values& v = settings_.options();
  Tadding_files* a = adding_files1;
  gradient_bar* bars[] = {a->checksum_bar, a->file_bar, a->overall_bar};
  TCGauge* gauges[] = {a->checksum_gauge, a->file_gauge, a->overall_gauge};
  if (v.old_style) {
    for (auto* b : bars) b->hide();
    for (auto* g : gauges) {
      g->show();
      g->set_fore_color(color_from_tcolor(v.old_style_colour));
    }
    return;
  }
  for (auto* g : gauges) g->hide();
  for (auto* b : bars) {
    b->show();
    // The colours come from the sample bars of the options dialog; before that dialog is attached,
    // the bars are shown with the colours they already have.
    if (Tdisplay_options* o = display_options) {
      gradient_bar* sample = v.win_blue ? o->bluebar : o->greenbar;
      b->set_colors(sample->start_color(), sample->end_color());
    }
  }
}

void TForm1::read_window_xml(const std::string& path) {
  settings_.read_window(path);
  const settings::window_read& r = settings_.window_state();
  apply_bounds(this, r.main);
  apply_bounds(layoutOptionsFrame, r.layout);
  // Maximising comes after apply_bounds, so the stored bounds become the normal ones the window
  // returns to when restored. Or-ing the flag in keeps the other state bits.
  if (r.main.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  if (r.layout.maximised && layoutOptionsFrame)
    layoutOptionsFrame->setWindowState(layoutOptionsFrame->windowState() | Qt::WindowMaximized);
}

void TForm1::read_draw_grid_xml(const std::string& path) {
  settings_.read_column_widths(path);
  const settings::column_widths_read& r = settings_.column_widths();
  for (int k = 0; k < settings::list_column_count; ++k) {
    // A stored 80 sets the column's width and checks its box; -1 hides the column but leaves the
    // box as it was; a missing width changes neither.
    const auto& w = r[static_cast<std::size_t>(k)];
    if (!w) continue;
    display_list1->set_column_width(k, *w);
    if (*w >= 0 && display_options) tick(display_options->column_boxes[static_cast<std::size_t>(k)]);
  }
}

void TForm1::read_user_info_xml(const std::string& path) { settings_.read_users(path); }

void TForm1::read_languages_xml(const std::string& path) {
  // Reading this list can also change the window's texts, because the callback passes the file it
  // is given to load_language.
  settings_.read_languages(path, [this](const std::string& file) { load_language(file); });
}

void TForm1::read_layouts_xml(const std::string& path) {
  settings_.read_layouts(path);
  // The layout list is filled from the settings, so it has to follow the read.
  fill_layout_list();
}

void TForm1::read_banners_xml(const std::string& path) { settings_.read_banners(path); }

void TForm1::read_recent_xml(const std::string& path) {
  // the file holds the file system's bytes of each path
  settings_.read_recent_files(path, [](std::string_view stored) { return platform::path_from_stored(stored); });
}

// ---- writers ----

std::string TForm1::write_draw_grid_xml(const std::string& path) {
  // A hidden column is written with its negative width, which read_draw_grid_xml then takes as
  // hidden at the next start.
  settings::column_widths widths{};
  for (int k = 0; k < settings::list_column_count; ++k)
    widths[static_cast<std::size_t>(k)] = display_list1->column_width(k);
  return settings_.write_column_widths(path, widths);
}

std::string TForm1::write_window_xml(const std::string& path) {
  return settings_.write_window(path, {bounds_of(this), bounds_of(layoutOptionsFrame)});
}

std::string TForm1::write_user_info_xml(const std::string& path) { return settings_.write_users(path); }

std::string TForm1::write_languages_xml(const std::string& path) { return settings_.write_languages(path); }

std::string TForm1::write_options_xml(const std::string& path) { return settings_.write_options(path); }

std::string TForm1::write_layouts_xml(const std::string& path) { return settings_.write_layouts(path); }

std::string TForm1::write_recent_xml(const std::string& path) { return settings_.write_recent_files(path); }

void TForm1::write_settings_files() {
  std::string failed;
  // The braced list calls all eight writers, left to right, before the loop body first runs, so
  // one that returns a failure text does not stop the later ones. An empty string means nothing to
  // report; two failures give a single warning with two lines.
  for (const std::string& f :
       {write_draw_grid_xml(settings_path("drawGrid.xml")), write_window_xml(settings_path("window.xml")),
        write_user_info_xml(settings_path("userInfo.xml")), write_languages_xml(settings_path("languages.xml")),
        write_options_xml(settings_path("options.xml")), write_layouts_xml(settings_path("layouts.xml")),
        write_recent_xml(settings_path("recent.xml")),
        settings_.write_version_server(settings_path(settings::version_server_file_name))})
    if (!f.empty()) failed += f + "\n";
  if (!failed.empty())
    platform::show_system_warning(this,
                                  "These settings could not be saved; the files keep their "
                                  "previous content:\n" +
                                      failed);
}

}  // namespace kelvbook
