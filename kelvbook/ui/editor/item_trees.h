#pragma once
// The trees of the editor's file and extras pages. Every node carries a number: -1 for a
// root or folder node, the item's position for a file or extra node; the "No files" root
// carries none. A state image marks the node kind.
#include <QIcon>
#include <optional>
#include <vector>

#include "kelvbook/document/series_record.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kelvbook {

inline constexpr int node_data_role = Qt::UserRole;       // int, see above
inline constexpr int node_image_role = Qt::UserRole + 1;  // int: state image 0 to 5

// The six state images (16 x 16): 1 root or folder, 2 extra, 3 file, 5 no files.
const std::vector<QIcon>& tree_images();

// One root: "No files" without files, else "Files" (selected and expanded) with one child
// per file titled with the file's title.
void fill_files_tree(QTreeWidget* tree, const std::vector<item>& files);
// "No files" without folders, else one expanded root per folder with its extras; nothing
// selected.
void fill_extras_tree(QTreeWidget* tree, const std::vector<folder>& folders);

// A node's number; nothing for a node without one (the "No files" root, or no node).
std::optional<int> node_data(const QTreeWidgetItem* node);
bool is_top_node(const QTreeWidgetItem* node);

}  // namespace kelvbook
