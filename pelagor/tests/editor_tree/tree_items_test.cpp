// The item store: "null" under id 0, records under the first free id, a rebuild empties it.
#include <gtest/gtest.h>

#include "editor/tree_items.h"

TEST(TreeItemStore, RecordsTakeTheFirstFreeIdAndARebuildStartsAgainAtOne) {
  ResetTreeItemStore(true);
  EXPECT_FALSE(FindTreeItemRecord(0));  // "null" is no record
  TreeItemRecord record;
  record.pageCode = 0x10004;  // only the low 16 bits name the page
  record.index = 7;
  EXPECT_EQ(AddTreeItemRecord(record), 1);
  record.index = 8;
  EXPECT_EQ(AddTreeItemRecord(record), 2);
  const auto found = FindTreeItemRecord(1);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->PageCode(), 4);
  EXPECT_EQ(found->index, 7);
  EXPECT_FALSE(FindTreeItemRecord(3));
  EXPECT_FALSE(FindTreeItemRecord(-1));
  // Without rebuild the records stay.
  ResetTreeItemStore(false);
  EXPECT_EQ(TreeItemRecordCount(), 2);
  ResetTreeItemStore(true);
  EXPECT_EQ(TreeItemRecordCount(), 0);
  EXPECT_EQ(AddTreeItemRecord(record), 1);
}
