// CAquariumParamPage: the properties window's page of an aquarium object (14411). Its
// "Edit Map" check box switches the painting of the fish obstacle map by the 3D view's pick
// on and off, and "SAVE" writes that map (the plane z = 15 of the fish space grid) to the
// map file. Its seven number edits and two sliders hold values that nothing reads.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/object_binding.h"
#include "editor/page_table.h"

class CAquariumObject;
class CFrame;
class QCheckBox;
class QLineEdit;
struct FishSpaceGrid;

// The map painting flag (0 at start): while it is 1, every pick in the 3D view first paints
// the obstacle map.
int& MapPaintingFlag();

// The obstacle map of the grid's plane z = 15 over the swimming box (X, Y): one byte a
// cell (1 blocked, 0 free), x-major: for x = 0 ... X the cells y = 0 ... Y, so rows of
// Y + 1 bytes and (X + 1) x (Y + 1) bytes in all. Empty when X or Y is negative; cells
// beyond the grid read as free.
std::vector<std::uint8_t> CollectObstacleMap(const FishSpaceGrid& grid, int extentX, int extentY);

// Where "SAVE" writes the map: the setting "MapFile", else "map.bin" in the data folder.
std::string MapFilePath();

class CAquariumParamPage : public QWidget, public CPageInterface {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 14411;
  static constexpr int kFirstParamEdit = 1272;  // "Param1" ... "Param7": 1272 ... 1278
  static constexpr int kFirstParamSpin = 1196;  // their spins: 1196 ... 1202
  static constexpr int kParamCount = 7;
  static constexpr int kEditMap = 1294;
  static constexpr int kSave = 1079;

  explicit CAquariumParamPage(QWidget* parent = nullptr);

  // A record of a frame whose scene object is an aquarium: the page takes the frame and its
  // aquarium, makes it the scene's selection, shows itself and hands the frame to the
  // transform panel. Any other record leaves the page without a selection, not shown.
  void Select(const TreeItemRecord* record) override;

  // "Edit Map": the map painting flag follows the check box.
  void OnEditMap();
  // "SAVE": writes the map file anew; a failure is reported in a message box. True when the
  // whole map was written.
  bool SaveMap();

  CFrame* SelectedFrame() const { return frame_.Get(); }
  CAquariumObject* SelectedAquarium() const { return aquarium_.Get(); }

 private:
  void Clear();

  ObjectBinding<CFrame> frame_;
  ObjectBinding<CAquariumObject> aquarium_;
  QCheckBox* edit_map_ = nullptr;
  std::vector<QLineEdit*> params_;
};
