// Dialog 144: the choice of adapter, device, display mode and multisample type.
#pragma once

#include <QDialog>
#include <functional>

#include "render/framework/device_list.h"

class QComboBox;
class QRadioButton;

namespace framework {

// Whether a device takes a multisample type with a format.
using MultiSampleCheckFn =
    std::function<bool(UINT adapter, int deviceType, int format, bool windowed, int type)>;

// Text of a mode in the resolution list.
QString ModeText(const ModeRecord& mode);

class DeviceSelectDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResourceId = 144;

  // The dialog edits the adapter list and the current adapter when it ends with
  // OK (QDialog::Accepted); Cancel and OK without a change leave them alone.
  DeviceSelectDialog(AdapterList& adapters, UINT& currentAdapter, MultiSampleCheckFn multiSample,
                     QWidget* parent = nullptr);

  UINT Adapter() const { return adapter_; }
  UINT Device() const { return device_; }
  UINT Mode() const { return mode_; }
  bool Windowed() const { return windowed_; }
  int MultiSample() const { return multiSample_; }

 private:
  void Refill();
  void OnAdapterChosen(int index);
  void OnDeviceChosen(int index);
  void OnModeChosen(int index);
  void OnMultiSampleChosen(int index);
  void OnWindowedChosen();
  void OnOk();
  void TakeDevice();

  AdapterList& adapters_;
  UINT& currentAdapter_;
  MultiSampleCheckFn multiSampleCheck_;

  UINT initialAdapter_ = 0, initialDevice_ = 0, initialMode_ = 0;
  bool initialWindowed_ = false;
  int initialMultiSample_ = 0;

  UINT adapter_ = 0, device_ = 0, mode_ = 0;
  bool windowed_ = false;
  int multiSample_ = 0;
  bool filling_ = false;

  QComboBox* adapterCombo_ = nullptr;        // 1002
  QComboBox* deviceCombo_ = nullptr;         // 1000
  QComboBox* modeCombo_ = nullptr;           // 1003
  QComboBox* multiSampleCombo_ = nullptr;    // 1005
  QRadioButton* windowedRadio_ = nullptr;    // 1016
  QRadioButton* fullscreenRadio_ = nullptr;  // 1018
};

}  // namespace framework
