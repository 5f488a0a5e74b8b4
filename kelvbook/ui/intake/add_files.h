#pragma once
// The page that takes in files for the series in the editor: dropped on the drop page or
// typed in on the manual page. Taken-in files wait in the tree until "Update files" moves
// them into the editor. The three progress displays come in two styles (gradient bars or
// gauges, as the options say); the checksum passes move the ones in use.
#include <QElapsedTimer>
#include <QStringList>
#include <array>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/intake/file_intake.h"
#include "kelvbook/ui/widgets/pages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;

namespace kelvbook {

class TCGauge;
class gradient_bar;

class Tadding_files : public page_frame, public checksum_progress {
  Q_OBJECT
 public:
  explicit Tadding_files(QWidget* parent);

  // ---- handlers of the frame ----
  void reset_fieldsClick();
  void add_single_titleChange();
  void add_single_filenameChange();
  // Resets and hides the frame: displays to 0, grid and tree emptied, page 0 shown.
  void adding_cancelClick();
  // The drop grid's column widths for its present width.
  void adding_files1Resize();

  // ---- the drop grid, rows counted with the header as row 0 ----
  void set_header(const QStringList& texts);
  int grid_row_count() const;
  void set_grid_row_count(int rows);
  void set_cell(int row, int column, const QString& text);
  QString cell(int row, int column) const;

  // The nine typed fields as the record wants them (Windows-1252).
  typed_fields typed() const;

  // ---- the progress displays of the style in use ----
  bool bars_shown() const;
  void set_overall_maximum(long long m);
  void set_file_maximum(long long m);
  void set_checksum_maximum(long long m);
  void set_overall(long long v);
  void set_file(long long v);
  void set_checksum(long long v);
  long long overall_maximum() const;
  long long file_maximum() const;
  long long checksum_maximum() const;
  long long overall() const;
  long long file() const;
  long long checksum() const;

  // checksum_progress, for the passes
  bool frame_shown() const override;
  int overall_position() const override;
  int file_position() const override;
  void set_positions(int checksum, int overall, int file) override;
  void process_pending_messages() override;
  void repaint_main_form() override;

  // The numbered controls: JvXPToolButton1 closes the frame; JvgPageControl1 holds the two
  // pages, TabSheet1 (drag and drop files, with the checksum choices and progress displays) and
  // TabSheet2 (add manually); Label6 on the manual page says in green that the typed path and
  // file name name a file that exists.
  QToolButton* JvXPToolButton1;
  QTabWidget* JvgPageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QTableWidget* drop_grid;
  QCheckBox* crccheck;
  QCheckBox* sha1check;
  QCheckBox* md5check;
  QLabel* checksum_label;
  // What the checksum label says between reads, as the language in use words it.
  QString checksum_caption = QStringLiteral("Checksum:");
  gradient_bar* checksum_bar;
  gradient_bar* file_bar;
  gradient_bar* overall_bar;
  TCGauge* checksum_gauge;
  TCGauge* file_gauge;
  TCGauge* overall_gauge;
  QLineEdit *add_single_title, *add_single_filename, *add_single_path, *add_single_comment, *add_single_size,
      *add_single_extension, *add_single_crc32, *add_single_sha1, *add_single_md5;
  QLabel* Label6;
  QPushButton* add_single_file;
  QPushButton* reset_fields;
  QTreeWidget* files_to_add_tree;
  QPushButton* add_files_update;
  QPushButton* adding_cancel;

  // True when a pass would let the window handle its events at its next step.
  bool pump_due() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Lets the window handle input and paint now and then during a pass, rationed by time.
  void pump_events();
  QElapsedTimer since_pump_;
};

}  // namespace kelvbook
