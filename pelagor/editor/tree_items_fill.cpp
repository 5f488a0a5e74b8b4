/*
 * Builds scene tree items for frames, lights, cameras, textures and cube render targets. The new
 * item of such an object is linked three ways: the tree owns it, the object keeps its address as a
 * handle, and a stored record, whose id is the item's data word, points back to both. Mesh and
 * kind items below a frame have a record but no handle. A later fill looks handles up with
 * FindItem and adds items only where none is found. With rebuild the lookup is skipped, so the old
 * items must be gone beforehand or the objects appear twice.
 */
#include "editor/tree_items_fill.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <array>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <string>

#include "engine/objects/camera.h"
#include "editor/page_table.h"
#include "editor/tree_items.h"
#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_list.h"
#include "engine/textures/render_target.h"
#include "engine/scene/scene.h"
#include "engine/textures/texture_library.h"

namespace {

// Images of the tree's image list.
constexpr int kImageLightOff = 1;
constexpr int kImageLightOn = 2;
constexpr int kImageLightOnSelected = 3;
constexpr int kImageFrame = 4;
constexpr int kImageMesh = 5;
constexpr int kImageCamera = 6;
constexpr int kImageTexture = 8;
constexpr int kImageKind = 9;

// The item has no parent yet; the caller must insert it, which passes ownership to the tree.
QTreeWidgetItem* MakeItem(const QString& text, int image, int selected) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  SetItemImages(item, image, selected);
  return item;
}

// Stores the record of a new item and puts its id into the item.
void Record(QTreeWidgetItem* item, int code, void* object, int index) {
  TreeItemRecord record;
  record.pageCode = code;
  record.object = object;
  record.item = ItemHandle(item);
  record.index = index;
  SetItemData(item, AddTreeItemRecord(record));
}

// The frame's name, followed by " - " and the name of its bound material when the scene
// has that material and it has a name.
QString FrameText(const CFrame& frame, const CScene& scene) {
  const char* caption = frame.Caption();
  // An empty caption counts as none, and the transform's name is used.
  QString text = QString::fromLatin1(caption && *caption ? caption : frame.m_transform.Name());
  if (frame.m_binding && scene.m_materialList) {
    const CMaterial* material = scene.m_materialList->Material(frame.m_binding->m_materialId);
    if (material && *material->Name())
      text += QStringLiteral(" - ") + QString::fromLatin1(material->Name());
  }
  return text;
}

// One instance serves a whole fill, because number runs on across the slots and the recursive
// calls.
struct FrameFill {
  QTreeWidget* tree;
  const CScene& scene;
  bool rebuild;
  int number = 0;

  // The frame, its children under its item and its following siblings under parent;
  // after: the item the first of them follows (null: first under parent).
  void Walk(CFrame* frame, QTreeWidgetItem* parent, QTreeWidgetItem* after, int objectSlot) {
    for (; frame; frame = frame->m_next.get()) {
      // A root frame in object slot 7 gets 1007; other frames get their position in the walk,
      // counted from 0. Root frames and frames that already have an item are counted too, so the
      // positions don't depend on which items are new.
      const int index = objectSlot >= 0 ? 1000 + objectSlot : number;
      ++number;
      QTreeWidgetItem* item = rebuild ? nullptr : FindItem(tree, frame->m_transform.m_treeItem);
      if (item) {
        item->setText(0, FrameText(*frame, scene));
      } else {
        item = MakeItem(FrameText(*frame, scene), kImageFrame, kImageFrame);
        // With after at child position 2 the new item goes to 3; without after it goes to 0.
        const int at = after ? parent->indexOfChild(after) + 1 : 0;
        parent->insertChild(at, item);
        frame->m_transform.m_treeItem = ItemHandle(item);
        Record(item, page_codes::kFrame, frame, index);
        // A scene object takes precedence over a mesh: a frame with both gets just the kind item.
        // The kind record points to the frame, not to the scene object, while a mesh record points
        // to the mesh itself.
        if (frame->m_sceneObject) {
          QTreeWidgetItem* kind = MakeItem(FrameText(*frame, scene), kImageKind, kImageKind);
          item->addChild(kind);
          Record(kind, frame->m_sceneObject->GetType(), frame, objectSlot);
        } else if (frame->m_mesh) {
          const char* name = frame->m_mesh->Name();
          QTreeWidgetItem* mesh =
              MakeItem(QString::fromLatin1(name ? name : ""), kImageMesh, kImageMesh);
          item->addChild(mesh);
          Record(mesh, page_codes::kMesh, frame->m_mesh.get(), index);
        }
      }
      after = item;
      if (frame->m_child) {
        // Children follow the frame's own mesh or kind item.
        QTreeWidgetItem* last = nullptr;
        // Finds the last child whose record isn't a frame's, and the first child frame follows it.
        // Without such a child, last stays null and the frames start at position 0.
        for (int i = 0; i < item->childCount(); ++i) {
          const auto record = FindTreeItemRecord(ItemData(item->child(i)));
          if (record && record->PageCode() != page_codes::kFrame) last = item->child(i);
        }
        // The -1 marks the children as non-roots, so that their index comes from number.
        Walk(frame->m_child.get(), item, last, -1);
      }
      objectSlot = -1;  // siblings of a root frame are plain frames
    }
  }
};

}  // namespace

int ItemData(const QTreeWidgetItem* item) {
  // A null item reads as 0, an id for which FindTreeItemRecord returns nothing.
  return item ? item->data(0, kItemDataRole).toInt() : 0;
}
void SetItemData(QTreeWidgetItem* item, int data) { item->setData(0, kItemDataRole, data); }
int ItemImage(const QTreeWidgetItem* item) { return item->data(0, kItemImageRole).toInt(); }
int ItemSelectedImage(const QTreeWidgetItem* item) {
  return item->data(0, kItemSelectedImageRole).toInt();
}
void SetItemImages(QTreeWidgetItem* item, int image, int selected) {
  item->setData(0, kItemImageRole, image);
  item->setData(0, kItemSelectedImageRole, selected);
  item->setIcon(0, TreeImage(image));
}

const QIcon& TreeImage(int index) {
  // Stand-ins for the icon resources 101, 138, 185, 136, 139, 140, 142, 141, 143 and 145:
  // a light off, a light on (and selected), a folder, a frame, a mesh, a camera, a
  // texture and a scene object, each a small glyph on a 16 x 16 transparent square.
  static const std::array<QIcon, kTreeImageCount> images = [] {
    std::array<QIcon, kTreeImageCount> made;
    const std::array<QColor, kTreeImageCount> colours = {
        QColor(90, 90, 90),   QColor(120, 120, 60), QColor(230, 210, 40), QColor(255, 240, 120),
        QColor(200, 160, 60), QColor(80, 140, 220), QColor(60, 180, 90),  QColor(60, 180, 90),
        QColor(200, 90, 200), QColor(220, 120, 60)};
    // One letter per image index; a larger kTreeImageCount needs more letters here, or the loop
    // reads past them.
    const char* letters = "?LLLFMCCTO";
    for (int i = 0; i < kTreeImageCount; ++i) {
      QPixmap pixmap(16, 16);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setBrush(colours[static_cast<std::size_t>(i)]);
      painter.setPen(QColor(40, 40, 40));
      painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
      QFont font = painter.font();
      font.setPixelSize(10);
      font.setBold(true);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(letters[i])));
      // Painting must end before the pixmap is copied into the icon.
      painter.end();
      made[static_cast<std::size_t>(i)] = QIcon(pixmap);
    }
    return made;
  }();
  static const QIcon none;
  return index >= 0 && index < kTreeImageCount ? images[static_cast<std::size_t>(index)] : none;
}
std::uintptr_t ItemHandle(const QTreeWidgetItem* item) {
  return reinterpret_cast<std::uintptr_t>(item);
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, std::uintptr_t handle) {
  // Handle 0 means no item. Other handles are only compared with the addresses of items now in the
  // tree and not dereferenced, so one whose item was deleted may be passed in. In the worst case
  // the search visits the whole tree.
  if (!tree || handle == 0) return nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (ItemHandle(*it) == handle) return *it;
  return nullptr;
}

void FillFrameItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild) {
  if (!tree || !root) return;
  FrameFill fill{tree, scene, rebuild};
  QTreeWidgetItem* after = nullptr;  // the item of the nearest lower occupied slot
  for (int slot = 0; slot < CScene::kMaxObjects; ++slot) {
    CObj* object = scene.m_objects[static_cast<std::size_t>(slot)].get();
    if (!object) continue;
    fill.Walk(object, root, after, slot);
    // The object's own item becomes the anchor for the next slot. With only slots 2 and 5 filled,
    // the item of slot 5 goes behind that of slot 2, as empty slots leave after unchanged.
    if (QTreeWidgetItem* item = FindItem(tree, object->m_transform.m_treeItem)) after = item;
  }
}

void FillLightItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild) {
  if (!tree || !root) return;
  for (int slot = 0; slot < CScene::kLightSlots; ++slot) {
    CLight* light = scene.m_lights[static_cast<std::size_t>(slot)].get();
    if (!light) continue;
    const QString text = QString::fromStdString(light->GetDisplayName());
    QTreeWidgetItem* item = rebuild ? nullptr : FindItem(tree, light->m_treeItem);
    if (item) {
      item->setText(0, text);
    } else {
      item = MakeItem(text, 0, 0);
      root->addChild(item);
      light->m_treeItem = ItemHandle(item);
      Record(item, page_codes::kLight, light, slot);
    }
    // Done for found items as well, so that a light switched since the last fill changes its
    // image.
    if (light->m_on)
      SetItemImages(item, kImageLightOn, kImageLightOnSelected);
    else
      SetItemImages(item, kImageLightOff, kImageLightOff);
  }
}

void FillCameraItems(QTreeWidget* tree, QTreeWidgetItem* root, CScene& scene, bool rebuild) {
  if (!tree || !root) return;
  for (int slot = 0; slot < CScene::kMaxCameras; ++slot) {
    CCamera* camera = scene.m_cameras[static_cast<std::size_t>(slot)].get();
    // A camera that has an item is skipped whole, so unlike with lights and frames its text isn't
    // renewed.
    if (!camera || (!rebuild && FindItem(tree, camera->m_treeItem))) continue;
    QTreeWidgetItem* item =
        MakeItem(QString::fromLatin1(camera->Name()), kImageCamera, kImageCamera);
    root->addChild(item);
    camera->m_treeItem = ItemHandle(item);
    Record(item, page_codes::kCamera, camera, slot);
  }
}

void FillTextureItems(QTreeWidget* tree, QTreeWidgetItem* root, bool rebuild) {
  if (!tree || !root) return;
  CTextureLibrary& library = TheTextureLibrary();
  // The id doubles as the record's index. The fixed last id ends the loop even if the high-water
  // mark lies above it, and ids without an entry are passed over.
  for (int id = texture_ids::kFirstEntry;
       id <= library.HighWaterMark() && id <= texture_ids::kLastEntry; ++id) {
    CTextureEntry* entry = library.Entry(id);
    if (!entry || (!rebuild && FindItem(tree, entry->m_treeItem))) continue;
    QTreeWidgetItem* item =
        MakeItem(QString::fromLatin1(entry->m_name), kImageTexture, kImageTexture);
    root->addChild(item);
    entry->m_treeItem = ItemHandle(item);
    Record(item, page_codes::kTexture, entry, id);
  }
}

void FillRenderTargetItems(QTreeWidget* tree, QTreeWidgetItem* root, bool rebuild) {
  if (!tree || !root) return;
  CTextureLibrary& library = TheTextureLibrary();
  // The slot number, not a texture id, goes into the record as its index.
  for (int slot = 0; slot < texture_ids::kCubeSlots; ++slot) {
    CRenderTarget* target = library.CubeTarget(slot);
    if (!target || (!rebuild && FindItem(tree, target->m_treeItem))) continue;
    QTreeWidgetItem* item =
        MakeItem(QString::fromLatin1(target->m_name) + QStringLiteral(" (Cube Texture)"),
                 kImageTexture, kImageTexture);
    root->addChild(item);
    target->m_treeItem = ItemHandle(item);
    Record(item, page_codes::kRenderTarget, target, slot);
  }
}

void ClearFrameItems(CFrame* frame) {
  if (!frame) return;
  // A zero handle makes FindItem return null, so the next fill makes new items for these frames
  // even without rebuild.
  frame->ForEachFrame([](CFrame* f, void*) { f->m_transform.m_treeItem = 0; }, nullptr);
}
