/*
 * Checks how a material list hands out its slots, how a saved image is read back in place or
 * appended, and how a material chains its layers. Slots are numbered from 1 to 499, and a full
 * list refuses with a message box. The reading tests write an image with SaveList and feed it to
 * LoadList on another list. Message boxes are collected in a vector by the fixture, so the tests
 * can count them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "platform/messages.h"

namespace {

class MaterialListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this fixture, so TearDown has to put the old one back before the object
    // goes. Answering OK at once keeps a test from waiting on a box.
    old_ = SetMessageBoxHook([this](std::string_view title, std::string_view text) {
      boxes_.emplace_back(std::string(title) + ": " + std::string(text));
      return kMessageOk;
    });
  }
  void TearDown() override { SetMessageBoxHook(old_); }
  std::vector<std::string> boxes_;
  MessageBoxHook old_;
};

TEST_F(MaterialListTest, NewMaterialsTakeTheLowestFreeSlotAndItsName) {
  CMaterialList list;
  EXPECT_EQ(list.Material(0), nullptr);
  for (int i = 1; i <= 5; ++i) {
    CMaterial* m = list.AddMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(list.Material(i), m);
    EXPECT_EQ(m->Name(), "Material #" + std::to_string(i));
    EXPECT_EQ(m->m_editorMark, 0);
  }
  // This leaves a hole below slots 4 and 5; the next material fills it instead of taking slot 6,
  // and its name follows the slot.
  list.RemoveMaterial(3);
  CMaterial* again = list.AddMaterial();
  EXPECT_EQ(list.Material(3), again);
  EXPECT_STREQ(again->Name(), "Material #3");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_STREQ(list.AddMaterial()->Name(), "Material #1");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(MaterialListTest, AFullListRefusesWithAMessageAndKeepsItsKindTable) {
  CMaterialList list;
  for (int i = 1; i <= 499; ++i) ASSERT_NE(list.AddMaterial(), nullptr);
  EXPECT_STREQ(list.Material(499)->Name(), "Material #499");
  // Kept to show that a refused add neither replaces nor moves the table.
  auto* kinds = list.m_kinds;
  EXPECT_EQ(list.AddMaterial(), nullptr);
  EXPECT_EQ(list.Count(), 499);
  EXPECT_EQ(list.m_kinds, kinds);
  EXPECT_EQ(list.Material(500), nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix: the
  // box's title and the separator added by the hook.
  EXPECT_EQ(boxes_[0].rfind("Message: ", 0), 0u) << boxes_[0];

  // An appending read into a full list stops with one message and adds nothing.
  CMaterialList source;
  source.AddMaterial();
  source.AddMaterial();
  int size = 0;
  const std::uint8_t* image = source.SaveList(&size);
  std::vector<int> filled;
  // A full list does not make the read fail. The image holds two materials, so going on after the
  // first refusal would bring the box count to 3.
  EXPECT_TRUE(list.LoadList(image, static_cast<std::size_t>(size), true, &filled));
  EXPECT_TRUE(filled.empty());
  EXPECT_EQ(list.Count(), 499);
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(MaterialListTest, ReadsIntoTheirSlotsOrAppend) {
  CMaterialList source;
  source.AddMaterial()->SetName("one");
  source.AddMaterial()->SetName("two");
  // The image now holds just "two", still recorded under slot 2.
  source.RemoveMaterial(1);
  int size = 0;
  const std::uint8_t* bytes = source.SaveList(&size);
  const std::vector<std::uint8_t> image(bytes, bytes + size);

  CMaterialList list;
  list.AddMaterial()->SetName("kept");
  list.AddMaterial()->SetName("replaced");
  // Without appending, slot 2 is overwritten, while slot 1, which the image lacks, keeps its
  // material.
  ASSERT_TRUE(list.LoadList(image.data(), image.size(), false));
  EXPECT_STREQ(list.Material(1)->Name(), "kept");
  EXPECT_STREQ(list.Material(2)->Name(), "two");

  std::vector<int> filled;
  // When appending, the saved slot is ignored: the material goes to the lowest free one, 3, and
  // that number is reported in filled.
  ASSERT_TRUE(list.LoadList(image.data(), image.size(), true, &filled));
  EXPECT_EQ(filled, std::vector<int>{3});
  EXPECT_STREQ(list.Material(3)->Name(), "two");
}

TEST_F(MaterialListTest, LayersChainInOrderAndShareOnePagePerKind) {
  CMaterial material;
  // An unknown kind gives null and links nothing, so the next layer is still the first.
  EXPECT_EQ(material.AddEffect(150, nullptr), nullptr);
  CMaterialEffect* a = material.AddEffect(101, nullptr);
  CMaterialEffect* b = material.AddEffect(199, nullptr);
  EXPECT_EQ(material.FirstLayer(), a);
  EXPECT_EQ(a->m_next, b);
  EXPECT_EQ(b->m_next, nullptr);
  ASSERT_EQ(material.Layers().size(), 2u);
  EXPECT_EQ(material.Layers()[1], b);

  // A page made by the first layer of a kind is handed to the later ones.
  auto& row = TheEffectKinds()[2];  // "Bump Shader"
  // No widgets exist at these addresses, so AddEffect must pass the page on without using it or
  // the parent as an object.
  QWidget* const page = reinterpret_cast<QWidget*>(&row);
  QWidget* const parent = reinterpret_cast<QWidget*>(&material);
  row.page = page;
  CMaterialEffect* bump = material.AddEffect(102, parent);
  EXPECT_EQ(bump->Page(), page);
  // Without a parent the layer gets no page, even though the row has one.
  EXPECT_EQ(material.AddEffect(102, nullptr)->Page(), nullptr);
  // The table outlives this test, so the address must not stay there for a later layer to pick up.
  row.page = nullptr;
}

}  // namespace
