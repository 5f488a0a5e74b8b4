/*
 * Fills the editor's two trees and reads back what a node stands for. Each node carries its image
 * number and, under a second role, its data: an item's index in its list, -1 for a heading, or
 * nothing for the "No files" node. node_data and is_top_node let callers tell these apart without
 * looking at texts.
 */
#include "kelvbook/ui/editor/item_trees.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <optional>

#include "kelvbook/platform/codepage.h"

namespace kelvbook {

namespace {

QIcon tree_image(int n) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (n) {
    case 1:  // folder
      g.setBrush(QColor(240, 200, 80));
      g.setPen(QColor(150, 110, 20));
      g.drawRect(1, 4, 14, 10);
      g.drawRect(1, 2, 6, 2);
      break;
    case 2:  // extra
      g.setBrush(QColor(200, 220, 255));
      g.setPen(QColor(60, 90, 160));
      g.drawRect(3, 1, 10, 14);
      g.drawLine(5, 5, 11, 5);
      g.drawLine(5, 8, 11, 8);
      break;
    case 3:  // file: a film frame
      g.setBrush(QColor(60, 60, 60));
      g.setPen(Qt::NoPen);
      g.drawRect(1, 3, 14, 10);
      g.setBrush(QColor(255, 255, 255));
      for (int x = 2; x < 15; x += 3) {
        g.drawRect(x, 4, 1, 1);
        g.drawRect(x, 11, 1, 1);
      }
      break;
    case 5:  // nothing
      g.setPen(QPen(QColor(160, 160, 160), 1.5));
      g.drawEllipse(3, 3, 10, 10);
      g.drawLine(5, 11, 11, 5);
      break;
    // Numbers 0 and 4 land here, so each of the six slots has an image.
    default:
      g.setPen(QColor(120, 120, 120));
      g.drawRect(3, 3, 10, 10);
      break;
  }
  return QIcon(p);
}

// The image number is an unchecked index into tree_images and must be 0 to 5. Without data the
// role stays unset, which node_data reports as no value.
QTreeWidgetItem* node(const std::string& text, int image, std::optional<int> data) {
  auto* n = new QTreeWidgetItem(QStringList{platform::from_cp1252(text)});
  n->setIcon(0, tree_images()[static_cast<std::size_t>(image)]);
  n->setData(0, node_image_role, image);
  if (data) n->setData(0, node_data_role, *data);
  return n;
}

}  // namespace

const std::vector<QIcon>& tree_images() {
  static const std::vector<QIcon> images = [] {
    std::vector<QIcon> v;
    for (int n = 0; n < 6; ++n) v.push_back(tree_image(n));
    return v;
  }();
  return images;
}

void fill_files_tree(QTreeWidget* tree, const std::vector<item>& files) {
  tree->clear();
  if (files.empty()) {
    tree->addTopLevelItem(node("No files", 5, std::nullopt));
    return;
  }
  QTreeWidgetItem* root = node("Files", 1, -1);
  // The index refers to the vector as it is now; after an insertion or removal the tree must be
  // filled again.
  for (std::size_t i = 0; i < files.size(); ++i) root->addChild(node(files[i].title, 3, static_cast<int>(i)));
  tree->addTopLevelItem(root);
  root->setExpanded(true);
  tree->setCurrentItem(root);
}

void fill_extras_tree(QTreeWidget* tree, const std::vector<folder>& folders) {
  tree->clear();
  if (folders.empty()) {
    tree->addTopLevelItem(node("No files", 5, std::nullopt));
    tree->setCurrentItem(nullptr);
    return;
  }
  for (const folder& f : folders) {
    QTreeWidgetItem* root = node(f.name, 1, -1);
    // Indices restart in each folder: folders with two extras and one give 0, 1 and 0, so the
    // parent node is needed to identify an extra.
    for (std::size_t i = 0; i < f.extras.size(); ++i) root->addChild(node(f.extras[i].title, 2, static_cast<int>(i)));
    tree->addTopLevelItem(root);
    root->setExpanded(true);
  }
  tree->setCurrentItem(nullptr);
  tree->clearSelection();
}

std::optional<int> node_data(const QTreeWidgetItem* n) {
  if (!n) return std::nullopt;
  QVariant v = n->data(0, node_data_role);
  if (!v.isValid()) return std::nullopt;
  return v.toInt();
}

// True for the "No files" node as well as for headings.
bool is_top_node(const QTreeWidgetItem* n) { return n && !n->parent(); }

}  // namespace kelvbook
