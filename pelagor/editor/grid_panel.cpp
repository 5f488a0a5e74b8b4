/*
 * Builds the grid dialog from the stored settings and writes the user's changes back into them.
 * The check box stores its state at once and the swatch hands the stored colour to the picker,
 * while size and density stay in their edits until OnApply reads them. OnApply then gives the
 * settings to the overlays and rebuilds the grid. The dialog holds the settings by reference, so
 * they must outlive it.
 */
#include "editor/grid_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "editor/color_picker.h"
#include "editor/color_picker_hsl.h"
#include "editor/color_picker_swatch.h"
#include "editor/editor_overlays.h"
#include "editor/number_edit.h"
#include "platform/c_format.h"
#include "saver/app/editor_settings.h"

CGridPanel::CGridPanel(EditorSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName("153");
  setWindowTitle("Grid");
  auto* grid = new QGridLayout(this);
  enable_ = new QCheckBox("Enable Grid", this);
  enable_->setObjectName("1020");
  size_ = new QLineEdit(this);
  size_->setObjectName("1053");
  density_ = new QLineEdit(this);
  density_->setObjectName("1054");
  // The swatch gets a function instead of a fixed colour; each call packs the settings as they are
  // then.
  swatch_ = new CColorSwatch(
      1062,
      [this] {
        const float* c = settings_.grid_color;
        return PackColorArgb(c[0], c[1], c[2], 0.0f);
      },
      this);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("1106");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("1265");
  grid->addWidget(enable_, 0, 0, 1, 2);
  grid->addWidget(new QLabel("Grid Size", this), 1, 0);
  grid->addWidget(size_, 1, 1);
  grid->addWidget(new QLabel("Grid Density", this), 2, 0);
  grid->addWidget(density_, 2, 1);
  grid->addWidget(new QLabel("Grid Color", this), 3, 0);
  grid->addWidget(swatch_, 3, 1);
  grid->addWidget(apply, 4, 0);
  grid->addWidget(ok, 4, 1);

  filling_ = true;
  density_->setText(QString::number(settings_.grid_count));
  size_->setText(QString::fromStdString(FormatC("%.4f", static_cast<double>(settings_.grid_size))));
  enable_->setChecked(settings_.use_grid != 0);
  filling_ = false;

  connect(enable_, &QCheckBox::toggled, this, [this](bool on) {
    if (!filling_) settings_.use_grid = on ? 1 : 0;
  });
  connect(swatch_, &CColorSwatch::clicked, this, [this] {
    if (CColorPickerDlg* picker = TheColorPicker())
      picker->OpenForFloats(settings_.grid_color, swatch_);
  });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

void CGridPanel::OnApply() {
  settings_.grid_size = static_cast<float>(GetEditNumber(size_));
  const double count = std::trunc(GetEditNumber(density_));
  // The range is checked before the cast, because converting a double that does not fit an int is
  // undefined. 12.9 gives 12; 1000000 or a value that is not finite gives 0.
  settings_.grid_count =
      std::isfinite(count) && std::fabs(count) < 1e6 ? static_cast<int>(count) : 0;
  CEditorOverlays& overlays = TheEditorOverlays();
  overlays.ApplyGridSettings(settings_);
  overlays.m_grid.Build();
}

void CGridPanel::OnOK() {
  OnApply();
  close();
}
