// CMaterialEditorDlg (14403): the modeless material editor. Its "Materials" tree (1200)
// lists the scene's materials, its "Shader List" (1201) the layers of the selected material
// in chain order, and below them it shows the settings page(s) of the selected layer. The
// dialog scrolls vertically and keeps a width of 225 pixels.
//
// The pages are made once per layer kind (the kind table keeps them) inside the dialog's
// page area: the Texture Shader's stage panel (14404) and the pages of the BumpMap (14408),
// Toon (14409) and Fur/Grass (14410) layers, which show above their Texture Shader's panel.
#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>
#include <map>

#include "editor/object_binding.h"

class CFrame;
class CMaterial;
class CMaterialEffect;
class CMaterialList;
class CScene;
class CTextureShader;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace material_editor_ids {
inline constexpr int kTemplate = 14403;
inline constexpr int kMaterials = 1200;
inline constexpr int kShaderList = 1201;
inline constexpr int kKinds = 1195;
inline constexpr int kName = 1230;
inline constexpr int kAdd = 1025;
inline constexpr int kDelete = 1267;
inline constexpr int kAddLayer = 1231;
inline constexpr int kEnable = 1252;
inline constexpr int kWrap = 1086;
inline constexpr int kStagePanel = 14404;
// Menus: on a material, on a layer, on the empty materials tree, on the empty shader list.
inline constexpr int kMaterialMenu = 142;
inline constexpr int kLayerMenu = 148;
inline constexpr int kMaterialSpaceMenu = 152;
inline constexpr int kLayerSpaceMenu = 153;
// The menus' commands.
inline constexpr int kCmdAddMaterial = 1;
inline constexpr int kCmdDeleteMaterial = 2;
inline constexpr int kCmdCopyMaterial = 3;
inline constexpr int kCmdSaveMaterials = 4;
inline constexpr int kCmdMergeMaterials = 5;
inline constexpr int kCmdLoadMaterials = 6;
inline constexpr int kCmdNewAll = 7;
inline constexpr int kCmdAddLayer = 8;
inline constexpr int kCmdDeleteLayer = 9;
}  // namespace material_editor_ids

inline constexpr const char* kMaterialEditorCaption = "M A T E R I A L    E D I T O R       ";
inline constexpr int kMaterialEditorWidth = 225;

// What the editor reaches in windows of other owners. The defaults make a plain stage
// panel and do nothing for the frame material panel.
struct MaterialEditorLinks {
  // The Texture Shader's stage panel (14404) and its filling from a layer.
  std::function<QWidget*(QWidget* parent)> make_stage_panel;
  std::function<void(QWidget* panel, CTextureShader& shader)> load_stage_panel =
      [](QWidget*, CTextureShader&) {};
  // The frame material panel: its material list refilled after material changes, and its
  // filling from a frame after "Wrap 2 Object".
  std::function<void()> refresh_frame_materials = [] {};
  std::function<void(CFrame& frame)> fill_frame_panel = [](CFrame&) {};
};
MaterialEditorLinks& TheMaterialEditorLinks();

class CMaterialEditorDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMaterialEditorDlg(QWidget* parent = nullptr);
  ~CMaterialEditorDlg() override;

  // Takes the scene's material list: empties both trees, clears every material's editor
  // mark and lists the materials.
  void SetMaterialList(CMaterialList* list);
  CMaterialList* MaterialList() const { return list_.Get(); }
  // Items for the materials that have none yet.
  void ListMaterials();
  // Selects the material's item (and so the material); false for a slot without an item.
  bool SelectMaterial(int slot);
  CMaterial* SelectedMaterial() const;
  int SelectedSlot() const;
  // Selects the layer's item of the shader list; false for an index without an item.
  bool SelectLayer(int index);
  CMaterialEffect* SelectedLayer() const;
  int SelectedLayerIndex() const;

  // The parent of the kind pages; a page made there is placed in the page area.
  QWidget* PageArea() const { return page_area_; }
  // Makes the page of a layer kind under parent (null for a kind without a page).
  QWidget* MakeKindPage(int code, QWidget* parent);
  // Shows the layer's page(s), filled from it; every other kind page is hidden.
  void ShowLayerPages(CMaterialEffect& layer);
  void HideKindPages();
  // The page of a kind code (made when missing), or null.
  QWidget* KindPage(int code);

  // A command of the menus (also the buttons and keys).
  void RunCommand(int command);
  // The command chosen in menu menuId at a screen point, 0 for none. Tests replace it.
  std::function<int(int menuId, const QPoint& screen)> m_chooseCommand;

  QTreeWidget* Materials() const { return materials_; }
  QTreeWidget* ShaderList() const { return shaders_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnMaterialSelected();
  void OnLayerSelected();
  void OnNameEdited(const QString& text);
  void OnNameFinished();
  void OnEnable(bool on);
  void OnWrap();
  void OnTreeMenu(QTreeWidget* tree, const QPoint& pos);
  void ListLayers();
  void ForgetItems();
  void FollowPageHeight();
  void MaterialsChanged();
  CScene* SceneOfList() const;
  int ChooseFromMenu(int menuId, const QPoint& screen);

  ObjectBinding<CMaterialList> list_;
  std::map<int, QTreeWidgetItem*> items_;  // editor mark -> item
  int next_mark_ = 1;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QTreeWidget* materials_ = nullptr;
  QTreeWidget* shaders_ = nullptr;
  QComboBox* kinds_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* enable_ = nullptr;
  QWidget* page_area_ = nullptr;
  QVBoxLayout* page_layout_ = nullptr;
  bool filling_ = false;
};

// The program's material editor (null when there is none).
CMaterialEditorDlg*& TheMaterialEditor();
