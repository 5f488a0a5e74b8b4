/*
 * Lets the user pick adapter, device, resolution and multisampling from the enumerated list. The
 * dialog edits working copies (adapter_, device_, mode_, multiSample_, windowed_); each combo
 * handler changes them and calls Refill, which rebuilds all the combos from them. Only OnOk writes
 * the choice back to the adapter list, so cancelling leaves it as it was. The filling_ flag keeps
 * Refill's own combo changes from re-entering the handlers.
 */
#include "render/framework/device_select_dialog.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "render/framework/statistics_text.h"

namespace framework {
namespace {

// The buddy link makes the letter after & in the text a shortcut that moves the focus to the given
// widget. The parent owns the label.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

// The numeric id becomes the object name, by which the widget can be looked up.
QComboBox* Combo(int id, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::number(id));
  return combo;
}

}  // namespace

QString ModeText(const ModeRecord& mode) {
  // The casts match %ld whatever the width of the source types. A 1024 x 768 mode for which
  // FormatBits gives 32 reads "1024 x 768 x 32".
  return QString::asprintf("%ld x %ld x %ld", static_cast<long>(mode.width),
                           static_cast<long>(mode.height),
                           static_cast<long>(FormatBits(mode.format)));
}

DeviceSelectDialog::DeviceSelectDialog(AdapterList& adapters, UINT& currentAdapter,
                                       MultiSampleCheckFn multiSample, QWidget* parent)
    : QDialog(parent),
      adapters_(adapters),
      currentAdapter_(currentAdapter),
      multiSampleCheck_(std::move(multiSample)) {
  setObjectName(QString::number(kResourceId));
  setWindowTitle(QString::fromUtf8("Sélection des paramètres de rendu"));
  setFont(QFont(QStringLiteral("Courier New")));

  // An out-of-range adapter index falls back to the first adapter. TakeDevice indexes the list, so
  // it must not run when the list is empty.
  adapter_ = currentAdapter_ < adapters_.size() ? currentAdapter_ : 0;
  if (!adapters_.empty()) TakeDevice();
  windowed_ = false;
  if (!adapters_.empty()) {
    if (const DeviceRecord* device = adapters_[adapter_].CurrentDevice()) {
      windowed_ = device->windowed;
      multiSample_ = windowed_ ? device->multiSampleWindowed : device->multiSampleFullscreen;
    }
  }
  // The opening state, which OnOk compares with. It is taken before Refill, so if Refill drops a
  // multisample type that is not offered, OK counts that as a change.
  initialAdapter_ = adapter_;
  initialDevice_ = device_;
  initialMode_ = mode_;
  initialWindowed_ = windowed_;
  initialMultiSample_ = multiSample_;

  adapterCombo_ = Combo(1002, this);
  deviceCombo_ = Combo(1000, this);
  modeCombo_ = Combo(1003, this);
  multiSampleCombo_ = Combo(1005, this);
  windowedRadio_ = new QRadioButton(QStringLiteral("Use desktop &window"), this);
  windowedRadio_->setObjectName(QStringLiteral("1016"));
  fullscreenRadio_ = new QRadioButton(QStringLiteral("&Fullscreen mode:"), this);
  fullscreenRadio_->setObjectName(QStringLiteral("1018"));
  auto* multiSampleLabel =
      BuddyLabel(QStringLiteral("&Multisample Type:"), multiSampleCombo_, this);
  // The window choice and multisampling stay hidden, but the widgets must still exist because
  // Refill fills and sets them. The multisample value carried over from the device is therefore
  // checked even though the user cannot see it.
  windowedRadio_->hide();
  fullscreenRadio_->hide();
  multiSampleLabel->hide();
  multiSampleCombo_->hide();

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
  cancel->setObjectName(QStringLiteral("2"));

  auto* grid = new QGridLayout;
  grid->addWidget(BuddyLabel(QString::fromUtf8("&Périphérique:"), adapterCombo_, this), 0, 0);
  grid->addWidget(adapterCombo_, 0, 1);
  grid->addWidget(BuddyLabel(QString::fromUtf8("&Paramètre:"), deviceCombo_, this), 1, 0);
  grid->addWidget(deviceCombo_, 1, 1);
  grid->addWidget(windowedRadio_, 2, 0, 1, 2);
  grid->addWidget(fullscreenRadio_, 3, 0, 1, 2);
  grid->addWidget(BuddyLabel(QString::fromUtf8("&Résolution:"), modeCombo_, this), 4, 0);
  grid->addWidget(modeCombo_, 4, 1);
  grid->addWidget(multiSampleLabel, 5, 0);
  grid->addWidget(multiSampleCombo_, 5, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The combos report changes made by code as well as by the user, so the handlers test filling_.
  // The radio buttons use clicked, which setChecked does not emit.
  connect(adapterCombo_, &QComboBox::currentIndexChanged, this,
          &DeviceSelectDialog::OnAdapterChosen);
  connect(deviceCombo_, &QComboBox::currentIndexChanged, this, &DeviceSelectDialog::OnDeviceChosen);
  connect(modeCombo_, &QComboBox::currentIndexChanged, this, &DeviceSelectDialog::OnModeChosen);
  connect(multiSampleCombo_, &QComboBox::currentIndexChanged, this,
          &DeviceSelectDialog::OnMultiSampleChosen);
  connect(windowedRadio_, &QRadioButton::clicked, this, &DeviceSelectDialog::OnWindowedChosen);
  connect(fullscreenRadio_, &QRadioButton::clicked, this, &DeviceSelectDialog::OnWindowedChosen);
  connect(ok, &QPushButton::clicked, this, &DeviceSelectDialog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Must come last: it uses every combo and radio button created above.
  Refill();
}

// Loads the working device, mode and multisample type from the adapter's stored choice. If the
// stored device index is out of range, all three become 0. The caller must make sure that adapter_
// is valid.
void DeviceSelectDialog::TakeDevice() {
  AdapterRecord& adapter = adapters_[adapter_];
  device_ = adapter.currentDevice < adapter.devices.size() ? adapter.currentDevice : 0;
  if (const DeviceRecord* device = adapter.CurrentDevice()) {
    mode_ = device->currentMode;
    multiSample_ = device->windowed ? device->multiSampleWindowed : device->multiSampleFullscreen;
  } else {
    mode_ = 0;
    multiSample_ = 0;
  }
}

void DeviceSelectDialog::Refill() {
  // Clearing and filling the combos emits index changes, which the handlers must ignore until the
  // rebuild is done.
  filling_ = true;
  adapterCombo_->clear();
  deviceCombo_->clear();
  modeCombo_->clear();
  multiSampleCombo_->clear();
  if (!adapters_.empty()) {
    for (const AdapterRecord& a : adapters_)
      adapterCombo_->addItem(QString::fromStdString(a.description));
    adapterCombo_->setCurrentIndex(static_cast<int>(adapter_));
    const AdapterRecord& adapter = adapters_[adapter_];
    for (const DeviceRecord& d : adapter.devices)
      deviceCombo_->addItem(QString::fromStdString(d.description));
    deviceCombo_->setCurrentIndex(static_cast<int>(device_));
    if (device_ < adapter.devices.size()) {
      const DeviceRecord& device = adapter.devices[device_];
      for (const ModeRecord& m : device.modes) modeCombo_->addItem(ModeText(m));
      modeCombo_->setCurrentIndex(static_cast<int>(mode_));
      windowedRadio_->setEnabled(device.canDoWindowed);
      multiSampleCombo_->addItem(QStringLiteral("none"), 0);
      // Multisample support depends on the format, so the list follows the chosen mode; without a
      // valid mode the desktop format is used.
      const int format =
          mode_ < device.modes.size() ? device.modes[mode_].format : adapter.desktop.format;
      int selected = 0;
      // Type 1 is left out and "none" stands for 0. Without a check function no type is offered.
      for (int type = 2; type <= 16; ++type) {
        if (!multiSampleCheck_ ||
            !multiSampleCheck_(adapter_, device.deviceType, format, windowed_, type))
          continue;
        multiSampleCombo_->addItem(QString::asprintf("%d samples", type), type);
        // The row number differs from the type because unsupported types are skipped. If only 2
        // and 4 are supported and 4 is set, the rows are none, 2, 4 and selected becomes 2.
        if (type == multiSample_) selected = multiSampleCombo_->count() - 1;
      }
      // Row 0 means the earlier type is not available in this combination, so the working value is
      // reset to agree with the "none" shown.
      if (selected == 0) multiSample_ = 0;
      multiSampleCombo_->setCurrentIndex(selected);
    }
  }
  windowedRadio_->setChecked(windowed_);
  fullscreenRadio_->setChecked(!windowed_);
  // The resolution matters only in fullscreen; a window uses the desktop's mode.
  modeCombo_->setEnabled(!windowed_);
  filling_ = false;
}

// The index is -1 when a combo has no current row, which must not be cast to an unsigned index.
// Switching adapter also reloads device, mode and multisampling, as the old values belong to
// another adapter's lists.
void DeviceSelectDialog::OnAdapterChosen(int index) {
  if (filling_ || index < 0) return;
  adapter_ = static_cast<UINT>(index);
  TakeDevice();
  windowed_ = false;
  Refill();
}

void DeviceSelectDialog::OnDeviceChosen(int index) {
  if (filling_ || index < 0) return;
  AdapterRecord& adapter = adapters_[adapter_];
  device_ = static_cast<UINT>(index);
  const DeviceRecord& device = adapter.devices[device_];
  // The mode index belongs to the previous device's list, so it is replaced by the one stored for
  // the new device.
  mode_ = device.currentMode;
  multiSample_ = device.windowed ? device.multiSampleWindowed : device.multiSampleFullscreen;
  windowed_ = false;
  Refill();
}

void DeviceSelectDialog::OnModeChosen(int index) {
  if (filling_ || index < 0) return;
  mode_ = static_cast<UINT>(index);
  windowed_ = false;
  Refill();
}

void DeviceSelectDialog::OnMultiSampleChosen(int index) {
  if (filling_ || index < 0) return;
  // The type is read from the row's item data, as the row number is not the type.
  multiSample_ = multiSampleCombo_->itemData(index).toInt();
  windowed_ = false;
  Refill();
}

void DeviceSelectDialog::OnWindowedChosen() {
  // Like every other command, the radio buttons leave the choice on fullscreen.
  windowed_ = false;
  // Refill sets the radio buttons again, so a click on the window button jumps back to fullscreen.
  Refill();
}

void DeviceSelectDialog::OnOk() {
  windowed_ = false;
  // A dialog opened on a windowed device never counts as unchanged, since accepting moves that
  // device to fullscreen. An unchanged choice is reported as a rejection, so the caller can treat
  // it like Cancel.
  const bool unchanged = adapter_ == initialAdapter_ && device_ == initialDevice_ &&
                         mode_ == initialMode_ && multiSample_ == initialMultiSample_ &&
                         !initialWindowed_;
  if (unchanged || adapters_.empty()) {
    reject();
    return;
  }
  // The choice is stored at each level: the current adapter, its current device, and that device's
  // mode. Only the fullscreen multisample type is written; the windowed one keeps its value. The
  // writes come before accept(), so the list is up to date when the dialog reports its result.
  currentAdapter_ = adapter_;
  AdapterRecord& adapter = adapters_[adapter_];
  adapter.currentDevice = device_;
  DeviceRecord& device = adapter.devices[device_];
  device.currentMode = mode_;
  device.windowed = false;
  device.multiSampleFullscreen = multiSample_;
  accept();
}

}  // namespace framework
