// What the settings windows need from the rest of the program, installed at
// start-up: the project's texts, the data-set-installed flag, the desktop that
// opens addresses and the framework's device dialog. Texts left unset read as
// empty and the flag as false; the desktop and the device dialog have working
// defaults (QDesktopServices, the render framework's dialog 144).
// Filled in by pelagor/app/player_connection.cpp.
#pragma once

#include <QUrl>
#include <functional>
#include <string>

class QWidget;

// The display choice the device dialog starts from and returns.
struct DisplayDeviceChoice {
  int width = 0;
  int height = 0;
  int bits = 32;
  bool preset_device = false;  // adapter and device below are a stored choice
  int adapter = 0;
  int device = 0;
  int format = 0;  // back-buffer format of the chosen mode (out)
};

struct SettingsHooks {
  std::function<std::string()> project_name;
  std::function<std::string()> project_music_file;
  std::function<std::string()> project_link_text;    // the author
  std::function<std::string()> project_link_target;  // the author's web address
  std::function<bool()> data_set_installed;          // "/installsat" installed one in this run
  // Opens an address with the desktop's handler; true when it was handed over.
  std::function<bool(const QUrl& url)> open_url;
  // Runs the device dialog preset to the choice; false when no choice can be
  // made (the choice is then left alone).
  std::function<bool(DisplayDeviceChoice& choice, QWidget* parent)> choose_device;

  std::string ProjectName() const { return project_name ? project_name() : std::string(); }
  std::string ProjectMusicFile() const {
    return project_music_file ? project_music_file() : std::string();
  }
  std::string ProjectLinkText() const {
    return project_link_text ? project_link_text() : std::string();
  }
  std::string ProjectLinkTarget() const {
    return project_link_target ? project_link_target() : std::string();
  }
  bool DataSetInstalled() const { return data_set_installed && data_set_installed(); }
  bool OpenUrl(const QUrl& url) const;
  bool ChooseDevice(DisplayDeviceChoice& choice, QWidget* parent) const;
};

// The process-wide hooks.
SettingsHooks& SettingsWindowHooks();

// The device dialog of the render framework (when the program has one).
bool ChooseDeviceWithFramework(DisplayDeviceChoice& choice, QWidget* parent);
