// Inserting the scene's things into the scene tree: the items of frames, lights, cameras,
// textures and render targets with their records, and the helpers every page uses on the
// tree's items (data word, image, handle).
#pragma once

#include <Qt>
#include <cstdint>

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class CScene;
class CFrame;

// Item roles: the data word, the image and the selected image (indices into the tree's
// image list).
inline constexpr int kItemDataRole = Qt::UserRole;
inline constexpr int kItemImageRole = Qt::UserRole + 1;
inline constexpr int kItemSelectedImageRole = Qt::UserRole + 2;

int ItemData(const QTreeWidgetItem* item);
void SetItemData(QTreeWidgetItem* item, int data);
int ItemImage(const QTreeWidgetItem* item);
int ItemSelectedImage(const QTreeWidgetItem* item);
void SetItemImages(QTreeWidgetItem* item, int image, int selected);
// The tree's image list (16 x 16 icons; an index outside it gives no icon).
inline constexpr int kTreeImageCount = 10;
const QIcon& TreeImage(int index);
std::uintptr_t ItemHandle(const QTreeWidgetItem* item);
// The item of a handle when it is an item of the tree, else null.
QTreeWidgetItem* FindItem(QTreeWidget* tree, std::uintptr_t handle);

// The frames of the scene's 500 object slots in slot order: an item for each frame
// without one (every frame with rebuild) under the root, after the item of the nearest
// lower occupied slot; child frames under their parent's item; a mesh item below a frame
// with a mesh, or an item of the object's kind below the root frame of a scene object.
void FillFrameItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild);
// The 9 light slots: new items, the text of existing ones updated; images by the on flag.
void FillLightItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild);
// The 20 camera slots.
void FillCameraItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild);
// The texture library's entries 1 ... high-water mark, at the end of the root.
void FillTextureItems(QTreeWidget* tree, QTreeWidgetItem* root, bool rebuild);
// The texture library's cube render targets, "<name> (Cube Texture)".
void FillRenderTargetItems(QTreeWidget* tree, QTreeWidgetItem* root, bool rebuild);

// Forgets the item handles kept in a frame tree (its items are gone).
void ClearFrameItems(CFrame* frame);
