/*
 * Holds the one shared set of hooks and falls back to the desktop services or the render framework
 * where a hook is unset. The framework path passes the caller's choice to the framework, lists the
 * adapters if that has not been done, runs the device dialog and copies the result back. The copy
 * happens only after the last check, so a false return leaves the adapter, device, size and format
 * of the choice as they came.
 */
#include "saver/settings/settings_hooks.h"

#include <QDesktopServices>

#include "render/framework/device_enumeration.h"
#include "render/framework/device_select_dialog.h"
#include "render/framework/render_framework.h"

SettingsHooks& SettingsWindowHooks() {
  static SettingsHooks hooks;
  return hooks;
}

bool SettingsHooks::OpenUrl(const QUrl& url) const {
  return open_url ? open_url(url) : QDesktopServices::openUrl(url);
}

bool SettingsHooks::ChooseDevice(DisplayDeviceChoice& choice, QWidget* parent) const {
  return choose_device ? choose_device(choice, parent) : ChooseDeviceWithFramework(choice, parent);
}

bool ChooseDeviceWithFramework(DisplayDeviceChoice& choice, QWidget* /*parent*/) {
  CRenderFramework* fw = CRenderFramework::Instance();
  if (fw == nullptr) return false;
  if (choice.preset_device) {
    fw->m_explicitDevice = 1;
    fw->m_explicitAdapter = choice.adapter;
    fw->m_explicitDeviceIndex = choice.device;
  }
  // The device list is made by the dialog's first run: make it without showing
  // anything, so that the dialog can start at the record's mode.
  if (fw->m_adapters.empty()) {
    fw->SetDialogRunner([](framework::DeviceSelectDialog&) { return int(QDialog::Rejected); });
    fw->ShowDeviceDialog();
    fw->SetDialogRunner([](framework::DeviceSelectDialog& dialog) { return dialog.exec(); });
    if (fw->m_adapters.empty()) return false;
  }
  // A negative adapter becomes a huge number in the cast and fails this test too, so the
  // framework's current adapter stays.
  if (choice.preset_device && static_cast<std::size_t>(choice.adapter) < fw->m_adapters.size())
    fw->m_currentAdapter = static_cast<UINT>(choice.adapter);
  if (fw->m_currentAdapter >= fw->m_adapters.size()) return false;
  if (framework::DeviceRecord* device = fw->m_adapters[fw->m_currentAdapter].CurrentDevice()) {
    int width = choice.width, height = choice.height;
    if (!device->modes.empty()) framework::ApplyRequestedMode(*device, width, height, choice.bits);
  }
  if (FAILED(fw->ShowDeviceDialog())) return false;
  // The adapter, device and mode are looked up afresh, since the dialog may have changed the
  // selection.
  if (fw->m_currentAdapter >= fw->m_adapters.size()) return false;
  framework::AdapterRecord& adapter = fw->m_adapters[fw->m_currentAdapter];
  const framework::DeviceRecord* device = adapter.CurrentDevice();
  const framework::ModeRecord* mode = device ? device->CurrentMode() : nullptr;
  if (mode == nullptr) return false;
  choice.adapter = static_cast<int>(fw->m_currentAdapter);
  choice.device = static_cast<int>(adapter.currentDevice);
  choice.width = static_cast<int>(mode->width);
  choice.height = static_cast<int>(mode->height);
  choice.format = mode->format;
  return true;
}
