// The settings files as the main window reads them at its first show and writes them at
// the end of the program.
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>

#include "kelvbook/platform/codepage.h"
#include "kelvbook/platform/message_box.h"
#include "kelvbook/ui/add_files.h"
#include "kelvbook/ui/colour_choice.h"
#include "kelvbook/ui/display_frame.h"
#include "kelvbook/ui/gauge.h"
#include "kelvbook/ui/layout_select_frame.h"
#include "kelvbook/ui/list_display_options.h"
#include "kelvbook/ui/main.h"
#include "kelvbook/ui/other_forms.h"
#include "kelvbook/ui/settings/draw_grid_file.h"
#include "kelvbook/ui/settings/languages_file.h"
#include "kelvbook/ui/settings/layouts_file.h"
#include "kelvbook/ui/settings/options_file.h"
#include "kelvbook/ui/settings/settings_lines.h"
#include "kelvbook/ui/settings/text_list_files.h"
#include "kelvbook/ui/settings/unreadable_file.h"
#include "kelvbook/ui/settings/user_info_file.h"
#include "kelvbook/ui/settings/version_server_file.h"
#include "kelvbook/ui/settings/window_file.h"
#include "kelvbook/ui/tcolor.h"
#include "kelvbook/ui/window_place.h"

namespace kelvbook {

namespace {

// A setting only ever ticks a box: when the file does not carry it, the caller skips this and the
// box keeps its state. A null box is ignored.
void tick(QCheckBox* box) {
  if (box) box->setChecked(true);
}

// Stored bounds are the window's content rectangle: its frame is the window manager's, and
// its size is not known before the window has been framed, so a frame position applied then
// would come back shifted by the title bar at every start.
void apply_bounds(QWidget* w, const settings::window_bounds_read& b) {
  // The layout options window is passed in unchecked by both the reader and the writer, so a null
  // window is accepted here and in bounds_of.
  if (!w) return;
  QRect r = w->geometry();
  // Each bound is optional, and a missing one keeps the window's present value. The size is set
  // first, and moveTop and moveLeft then shift the rectangle without resizing it, which setTop and
  // setLeft would do. A window at 0,0 sized 800x600 with stored width 1000, top 50 and left 100
  // becomes 1000x600 at 100,50.
  if (b.height) r.setHeight(*b.height);
  if (b.width) r.setWidth(*b.width);
  if (b.top) r.moveTop(*b.top);
  if (b.left) r.moveLeft(*b.left);
  // expandedTo takes the larger value for each dimension, so a stored size of 0x-5 ends as the
  // window's minimum size, or as 1x1 if it has none.
  r.setSize(r.size().expandedTo(w->minimumSize()).expandedTo(QSize(1, 1)));
  QList<QRect> screens;
  // The available geometry leaves out space such as task bars and docks. The screens are those of
  // this start, which may differ from those present when the bounds were stored.
  for (QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  QScreen* primary = QGuiApplication::primaryScreen();
  w->setGeometry(place_on_screens(r, screens, primary ? primary->availableGeometry() : QRect()));
}

// Takes the same content rectangle that apply_bounds sets, so that a window which is saved and
// read again does not drift. A null window gives default bounds.
settings::window_bounds bounds_of(QWidget* w) {
  settings::window_bounds b;
  if (!w) return b;
  // The flag is stored beside the normal bounds: were the maximised rectangle stored instead,
  // restoring the window after the next start would leave it at full size.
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

// ---- readers ----

void TForm1::keep_unreadable_setting(const std::string& path, const std::string& fault) {
  // Each reader calls this after its read, with the fault text the read left behind. An empty text
  // means there is nothing to keep or to report.
  if (fault.empty()) return;
  std::string kept = settings::move_aside_unreadable(path);
  if (kept.empty()) {
    // save_setting looks up this exact string, so reader and writer must be given the same
    // spelling of the path. Without the entry, the end of the program would overwrite a file that
    // could be neither read nor moved.
    settings_left_alone_.insert(path);
    kept = "It is left as it is, and this run does not write it.";
  } else {
    // Only the file name goes into the notice. Without a slash rfind returns npos, and npos + 1
    // wraps to 0, so the whole string is used.
    kept = "It is kept as " + kept.substr(kept.rfind('/') + 1) + ".";
  }
  // Each entry ends with a line break, so this additional one puts a blank line between two
  // faults.
  if (!unreadable_settings_notice_.empty()) unreadable_settings_notice_ += "\n";
  unreadable_settings_notice_ += fault + " " + kept + "\n";
}

// Switches are turned on when the file has them and are otherwise left alone, so the state before
// the call acts as the default. The options window may be missing, but adding_files1 must exist by
// now.
void TForm1::read_options_xml(const std::string& path) {
  std::string fault;
  settings::options_read r = settings::read_options_file(path, &fault);
  keep_unreadable_setting(path, fault);
  Tdisplay_options* o = display_options;
  if (r.tip) {
    tip_show_on_startup = true;
    show_tips = true;
  }
  if (o) {
    if (r.to_tray) tick(o->minimize);
    if (r.lending_warn) tick(o->lendingWarn);
    if (r.update_check) tick(o->updateCheck);
    if (r.keep_local) tick(o->localCopies);
    if (r.tech_info) tick(o->techInfo);
    if (r.crc32) tick(o->crc32);
    if (r.sha1) tick(o->sha1);
    if (r.md5) tick(o->md5);
  }
  // This and the checksum boxes below belong to the main and the adding window, so they are set
  // even when there is no options window.
  if (r.update_check) update_check_enabled = true;
  if (r.crc32) tick(adding_files1->crccheck);
  if (r.sha1) tick(adding_files1->sha1check);
  if (r.md5) tick(adding_files1->md5check);
  // The values are applied in file order and each usable one replaces the look before it, so the
  // last usable one wins.
  for (const auto& bars : r.bars) apply_bars(bars);
  // The indices are fixed: 0 complete, 1 incomplete, 2 ongoing. write_options_xml uses the same
  // order, and a colour missing from the file keeps its present value.
  if (r.complete_colour) series_colours[0] = *r.complete_colour;
  if (r.incomplete_colour) series_colours[1] = *r.incomplete_colour;
  if (r.ongoing_colour) series_colours[2] = *r.ongoing_colour;
}

// The value is either one of two style names or a number holding a colour. The names show the
// gradient bars and hide the gauges, and a number does the reverse, so the two sets are not seen
// together.
void TForm1::apply_bars(const std::string& value) {
  Tdisplay_options* o = display_options;
  Tadding_files* a = adding_files1;
  gradient_bar* bars[] = {a->checksum_bar, a->file_bar, a->overall_bar};
  TCGauge* gauges[] = {a->checksum_gauge, a->file_gauge, a->overall_gauge};
  if (value == "winBlue" || value == "winGreen") {
    bool blue = value == "winBlue";
    if (o) {
      o->winBlue->setChecked(blue);
      o->winGreen->setChecked(!blue);
      o->oldStyle->setChecked(false);
    }
    for (auto* g : gauges) g->hide();
    for (auto* b : bars) {
      b->show();
      // The colours are copied from the sample bars in the options window, which keeps the sample
      // and the real bars alike. Without that window the bars keep the colours they have.
      if (o) {
        gradient_bar* sample = blue ? o->bluebar : o->greenbar;
        b->set_colors(sample->start_color(), sample->end_color());
      }
    }
    return;
  }
  auto colour = settings::int_value(value);
  if (!colour) return;  // no colour: the display stays as it is
  if (o) {
    o->winBlue->setChecked(false);
    o->winGreen->setChecked(false);
    o->oldStyle->setChecked(true);
    o->oldStyleColor->setEnabled(true);
    o->oldStyleColor->set_value(*colour);
  }
  for (auto* b : bars) b->hide();
  for (auto* g : gauges) {
    g->show();
    g->set_fore_color(color_from_tcolor(*colour));
  }
}

void TForm1::read_window_xml(const std::string& path) {
  std::string fault;
  settings::window_read r = settings::read_window_file(path, &fault);
  keep_unreadable_setting(path, fault);
  // The bounds go first and the maximised state after them, so that the window has its normal
  // place to return to when it is restored.
  apply_bounds(this, r.main);
  apply_bounds(layoutOptionsFrame, r.layout);
  // The flag is added with | so that other state bits of the window are kept.
  if (r.main.maximised) setWindowState(windowState() | Qt::WindowMaximized);
  if (r.layout.maximised && layoutOptionsFrame)
    layoutOptionsFrame->setWindowState(layoutOptionsFrame->windowState() | Qt::WindowMaximized);
}

void TForm1::read_draw_grid_xml(const std::string& path) {
  std::string fault;
  settings::column_widths_read r = settings::read_draw_grid_file(path, &fault);
  keep_unreadable_setting(path, fault);
  for (int k = 0; k < settings::list_column_count; ++k) {
    const auto& w = r[static_cast<std::size_t>(k)];
    // A column without a stored width keeps the width it has.
    if (!w) continue;
    display_list1->set_column_width(k, *w);
    // A width of 0 or more also ticks the column's box. With -1 the width is still passed to the
    // list, but the box is left as it is.
    if (*w >= 0 && display_options) tick(display_options->column_boxes[static_cast<std::size_t>(k)]);
  }
}

void TForm1::read_user_info_xml(const std::string& path) {
  std::string fault;
  settings::read_user_info_file(path, user_profiles, &fault);
  keep_unreadable_setting(path, fault);
  if (!display_options) return;
  QTableWidget* grid = display_options->user_list;
  // With no users the grid still gets one row, which the loop below leaves unfilled.
  grid->setRowCount(user_profiles.empty() ? 1 : static_cast<int>(user_profiles.size()));
  for (std::size_t i = 0; i < user_profiles.size(); ++i) {
    const user& u = user_profiles[i];
    int row = static_cast<int>(i);
    // The profiles hold Windows-1252 bytes, which are converted here for display. The grid takes
    // ownership of the new items.
    grid->setItem(row, 0, new QTableWidgetItem(platform::from_cp1252(u.nick)));
    grid->setItem(row, 1, new QTableWidgetItem(platform::from_cp1252(u.email)));
    grid->setItem(row, 2, new QTableWidgetItem(platform::from_cp1252(u.website)));
  }
}

void TForm1::read_version_server_xml(const std::string& path) {
  std::string fault;
  settings::read_version_server_file(path, version_server, &fault);
  keep_unreadable_setting(path, fault);
}

void TForm1::read_languages_xml(const std::string& path) {
  std::string fault;
  // The reader fills installed_languages and is handed load_language as a callback that takes a
  // file name.
  settings::read_languages_file(
      path, installed_languages, [this](const std::string& file) { load_language(file); }, &fault);
  keep_unreadable_setting(path, fault);
  if (!display_options) return;
  QTableWidget* grid = display_options->language_list;
  grid->setRowCount(static_cast<int>(installed_languages.size()));
  for (std::size_t i = 0; i < installed_languages.size(); ++i) {
    const language& l = installed_languages[i];
    int row = static_cast<int>(i);
    grid->setItem(row, 0, new QTableWidgetItem(l.selected == 1 ? QStringLiteral("\u2713") : QString()));
    grid->setItem(row, 1, new QTableWidgetItem(platform::from_cp1252(l.title)));
  }
}

void TForm1::read_layouts_xml(const std::string& path) {
  std::string fault;
  settings::read_layouts_file(path, installed_layouts, &fault);
  keep_unreadable_setting(path, fault);
  fill_layout_list();
}

void TForm1::fill_layout_list() {
  // Clearing first lets the list be filled again without doubling. The rows follow
  // installed_layouts, so a row number is also an index into it.
  layout_select1->ListBox1->clear();
  for (const auto& l : installed_layouts) layout_select1->ListBox1->addItem(platform::from_cp1252(l.title));
}

void TForm1::read_banners_xml(const std::string& path) {
  std::string fault;
  settings::read_banners_file(path, banner_files, &fault);
  keep_unreadable_setting(path, fault);
}

void TForm1::read_recent_xml(const std::string& path) {
  // the file holds the file system's bytes of each path (see platform::path_from_stored)
  std::vector<std::string> stored;
  std::string fault;
  settings::read_recent_file(path, stored, &fault);
  keep_unreadable_setting(path, fault);
  // The entries are added behind what recent_files already holds, so a second read would list them
  // twice. The menu is built after this, from the full list.
  for (const auto& s : stored) recent_files.push_back(platform::path_from_stored(s));
  show_recent_menu();
}

// ---- writers ----

std::string TForm1::save_setting(const std::string& path, const std::function<safe_save_result()>& write) {
  // An empty result stands for both saved and deliberately skipped, and anything else is a line
  // for the warning. The writers capture locals by reference, which works because write() runs
  // before this returns.
  if (settings_left_alone_.count(path)) return {};  // the user was told at the start
  safe_save_result r = write();
  return r.ok ? std::string() : path + ": " + r.error;
}

std::string TForm1::write_draw_grid_xml(const std::string& path) {
  // The widths are taken from the list as it stands now, so changes made by the user during the
  // run are what gets stored.
  settings::column_widths widths{};
  for (int k = 0; k < settings::list_column_count; ++k)
    widths[static_cast<std::size_t>(k)] = display_list1->column_width(k);
  return save_setting(path, [&] { return settings::write_draw_grid_file(path, widths); });
}

std::string TForm1::write_window_xml(const std::string& path) {
  settings::window_values v{bounds_of(this), bounds_of(layoutOptionsFrame)};
  return save_setting(path, [&] { return settings::write_window_file(path, v); });
}

std::string TForm1::write_user_info_xml(const std::string& path) {
  return save_setting(path, [&] { return settings::write_user_info_file(path, user_profiles); });
}

std::string TForm1::write_version_server_xml(const std::string& path) {
  return save_setting(path, [&] { return settings::write_version_server_file(path, version_server); });
}

std::string TForm1::write_languages_xml(const std::string& path) {
  return save_setting(path, [&] { return settings::write_languages_file(path, installed_languages); });
}

std::string TForm1::write_options_xml(const std::string& path) {
  settings::options_values v;
  // The tip switch comes from the main window's own flag, not from a box, so it is stored even
  // without an options window. The fields set in the block below then keep the defaults of
  // options_values.
  v.tip = tip_show_on_startup;
  if (Tdisplay_options* o = display_options) {
    v.to_tray = o->minimize->isChecked();
    v.lending_warn = o->lendingWarn->isChecked();
    v.update_check = o->updateCheck->isChecked();
    v.keep_local = o->localCopies->isChecked();
    v.tech_info = o->techInfo->isChecked();
    v.crc32 = o->crc32->isChecked();
    v.sha1 = o->sha1->isChecked();
    v.md5 = o->md5->isChecked();
    v.win_blue = o->winBlue->isChecked();
    v.win_green = o->winGreen->isChecked();
    v.old_style = o->oldStyle->isChecked();
    v.old_style_colour = o->oldStyleColor->value();
  }
  v.complete_colour = series_colours[0];
  v.incomplete_colour = series_colours[1];
  v.ongoing_colour = series_colours[2];
  return save_setting(path, [&] { return settings::write_options_file(path, v); });
}

std::string TForm1::write_layouts_xml(const std::string& path) {
  return save_setting(path, [&] { return settings::write_layouts_file(path, installed_layouts); });
}

std::string TForm1::write_banners_xml(const std::string& path) {
  return save_setting(path, [&] { return settings::write_banners_file(path, banner_files); });
}

std::string TForm1::write_recent_xml(const std::string& path) {
  std::vector<std::string> stored;
  for (const auto& r : recent_files) stored.push_back(r);
  return save_setting(path, [&] { return settings::write_recent_file(path, stored); });
}

// The braced list runs all eight writers from left to right before the loop looks at the first
// result, so one failure does not keep the others from being written.
void TForm1::write_settings_files() {
  std::string failed;
  for (const std::string& f :
       {write_draw_grid_xml(settings_path("drawGrid.xml")), write_window_xml(settings_path("window.xml")),
        write_user_info_xml(settings_path("userInfo.xml")), write_languages_xml(settings_path("languages.xml")),
        write_options_xml(settings_path("options.xml")), write_layouts_xml(settings_path("layouts.xml")),
        write_recent_xml(settings_path("recent.xml")),
        write_version_server_xml(settings_path(settings::version_server_file_name))})
    if (!f.empty()) failed += f + "\n";
  // All failures share a single message, one line each in the form "path: error".
  if (!failed.empty())
    platform::show_system_warning(this,
                                  "These settings could not be saved; the files keep their "
                                  "previous content:\n" +
                                      failed);
}

}  // namespace kelvbook
