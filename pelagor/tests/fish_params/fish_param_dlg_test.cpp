// The "Fish Param." window driven through its edits and spins: what each field shows of a
// body-kind row, typed values reaching the live row, zeros taking row 0's value (row 0
// keeping its own), the type edit refusing kinds outside 0 ... 19, the tuning values, and
// the window each tank opens outside player mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kinds/aquarium_object.h"
#include "editor/number_edit.h"
#include "editor/fish_param_dlg.h"
#include "saver/tankcore/fish_table.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

class FishParamDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSpeciesTable();
    for (int k = 0; k < kBodyKindRows; ++k) saved_[static_cast<std::size_t>(k)] = *BodyKindRow(k);
    tuning_ = g_fishTuning;
    dlg_ = std::make_unique<CFishParamDlg>();
    dlg_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }
  void TearDown() override {
    dlg_.reset();
    for (int k = 0; k < kBodyKindRows; ++k) *BodyKindRow(k) = saved_[static_cast<std::size_t>(k)];
    g_fishTuning = tuning_;
  }
  // Replaces the edit's text by typing, as a user does after selecting it all.
  void Type(int id, const QString& text) {
    QLineEdit* edit = dlg_->Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Backspace);
    else
      QTest::keyClicks(edit, text);
  }
  QString Text(int id) const { return dlg_->Edit(id)->text(); }
  void Spin(int id, int steps) {
    auto* spin = dlg_->findChild<CSpinButton*>(QString::number(id));
    ASSERT_NE(spin, nullptr) << id;
    spin->stepBy(steps);
  }
  void ShowKind(int kind) {
    dlg_->Edit(CFishParamDlg::kTypeEdit)->setText(QString::number(kind));
    ASSERT_EQ(dlg_->BodyKind(), kind);
  }

  std::array<FishBodyKind, kBodyKindRows> saved_{};
  FishTuning tuning_;
  std::unique_ptr<CFishParamDlg> dlg_;
};

TEST_F(FishParamDlgTest, EachFieldShowsItsWordOfTheRow) {
  EXPECT_EQ(dlg_->windowTitle(), "Fish Param.");
  EXPECT_EQ(dlg_->BodyKind(), 0);
  EXPECT_EQ(Text(1113), "0.0000");
  EXPECT_EQ(Text(1114), "Default");
  // The lionfish row: every field differs from its neighbours' words.
  ShowKind(4);
  const struct {
    int id;
    const char* text;
  } fields[] = {{1295, "20.0000"}, {1296, "15.0000"}, {1297, "8.0000"}, {1298, "7.0000"},
                {1299, "7.0000"},  {1300, "5.0000"},  {1301, "5.0000"}, {1305, "6.0000"},
                {1308, "6.0000"},  {1307, "5.0000"},  {1309, "0.6000"}, {1310, "0.3000"},
                {1311, "0.2500"},  {1312, "0.3000"},  {1113, "4.0000"}, {1114, "LionFish"},
                {1115, "0.5000"},  {1116, "0.0000"},  {1117, "8.0000"}, {1118, "8.0000"},
                {1119, "0.6000"},  {1120, "0.1000"}};
  for (const auto& f : fields) EXPECT_EQ(Text(f.id), f.text) << f.id;
  EXPECT_TRUE(dlg_->Edit(1114)->isReadOnly());
}

TEST_F(FishParamDlgTest, RowRules) {
  const struct {
    int kind;
    int id;
    const char* typed;
    int word;
    float value;        // the row's word afterwards
    const char* shown;  // the field afterwards
  } cases[] = {
      {3, 1295, "12", 3, 12.0f, "12"},       // a typed value goes into the live row
      {6, 1309, "2.5", 28, 2.5f, "2.5"},     // "Max" speed scale is word 28
      {6, 1310, "1.25", 27, 1.25f, "1.25"},  // "Min" is word 27
      {1, 1308, "9", 11, 9.0f, "9"},         // the middle "Idle" field is word 11
      {3, 1295, "0", 3, 8.0f, "8.0000"},     // a zero takes row 0's value
      {6, 1296, "", 4, 8.0f, "8.0000"},      // so does an empty field
      {2, 1311, "*", 32, 0.25f, "0.2500"},   // "*" reads as 0: row 0's i_rotat
      {7, 1312, "x", 33, 0.3f, "0.3000"},    // no number reads as 0
      {0, 1295, "0", 3, 0.0f, "0.0000"},     // row 0 keeps its own zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.id << " '" << c.typed << "'");
    ShowKind(c.kind);
    Type(c.id, c.typed);
    EXPECT_FLOAT_EQ(static_cast<float>(BodyKindRow(c.kind)->Word(c.word)), c.value);
    EXPECT_EQ(Text(c.id), c.shown);
    EXPECT_EQ(dlg_->BodyKind(), c.kind);
    TearDown();
    SetUp();
  }
}

TEST_F(FishParamDlgTest, ARowHoldingAZeroIsRefilledWithRowZerosValues) {
  // A zero already in the row (put there by another window) is replaced on the next edit
  // of any field, and the window shows it.
  BodyKindRow(5)->SetWord(9, 0.0);
  ShowKind(5);
  Type(1295, "21");
  EXPECT_FLOAT_EQ(static_cast<float>(BodyKindRow(5)->Word(9)), 3.0f);
  EXPECT_EQ(Text(1301), "3.0000");
  EXPECT_FLOAT_EQ(static_cast<float>(BodyKindRow(5)->Word(3)), 21.0f);
  // Other rows are untouched.
  EXPECT_FLOAT_EQ(static_cast<float>(BodyKindRow(4)->Word(3)), 20.0f);
}

TEST_F(FishParamDlgTest, TheTypeEditTakesOnlyKindsZeroToNineteen) {
  const struct {
    const char* text;
    int kind;  // the current kind afterwards, from kind 2
    const char* name;
  } cases[] = {{"7", 7, "Tangs"},
               {"12", 12, ""},
               {"19", 19, ""},
               {"20", 2, "TriggerFish"},
               {"25", 2, "TriggerFish"},
               {"-1", 2, "TriggerFish"},
               {"nan", 2, "TriggerFish"},
               {"6.9", 6, "Percula,wrasse"},
               {"0", 0, "Default"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ShowKind(2);
    dlg_->Edit(1113)->setText(c.text);  // pasted whole
    EXPECT_EQ(dlg_->BodyKind(), c.kind);
    EXPECT_EQ(Text(1113), QString::asprintf("%d.0000", c.kind));
    EXPECT_EQ(Text(1114), c.name);
    EXPECT_EQ(Text(1295), QString::asprintf("%.4f", BodyKindRow(c.kind)->Word(3)));
  }
}

TEST_F(FishParamDlgTest, SpinsStepTheTypeByOneAndTheTuningValuesByTwoTenths) {
  Spin(CFishParamDlg::kTypeSpin, 1);  // up
  EXPECT_EQ(dlg_->BodyKind(), 1);
  EXPECT_EQ(Text(1114), "Butterfly Fish");
  Spin(CFishParamDlg::kTypeSpin, -1);
  Spin(CFishParamDlg::kTypeSpin, -1);  // below 0: refused
  EXPECT_EQ(dlg_->BodyKind(), 0);
  EXPECT_EQ(Text(1113), "0.0000");

  Spin(1199, 1);  // P3 up
  EXPECT_FLOAT_EQ(g_fishTuning.P3, 8.2f);
  EXPECT_EQ(Text(1117), "8.2000");
  Spin(1202, -2);  // P6 down twice
  EXPECT_FLOAT_EQ(g_fishTuning.P6, -0.3f);
}

TEST_F(FishParamDlgTest, TypedTuningValuesReachTheTable) {
  Type(1118, "3.5");
  EXPECT_FLOAT_EQ(g_fishTuning.P4, 3.5f);
  Type(1115, "0");  // the tuning values take any number, 0 too
  EXPECT_FLOAT_EQ(g_fishTuning.P1, 0.0f);
  EXPECT_FLOAT_EQ(g_fishTuning.P3, 8.0f);
  // A row switch shows the values as they are now.
  ShowKind(3);
  EXPECT_EQ(Text(1118), "3.5000");

  const std::string dir = std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".";
  ShowKind(4);
  ASSERT_TRUE(dlg_->grab().save(QString::fromStdString(dir + "/fish_param_window.png")));
}

struct StubTank : AquariumTankInterface {
  void BindToFrame(CFrame*) override {}
  void Update() override {}
  void DestroyFishMeshes() override {}
  void RestoreFishMeshes() override {}
  void InvalidateFishMeshes() override {}
};

// Every tank of the editor shows the one window (they all edit the same table); it goes with
// the last of them, and a later tank opens it again. The player makes none.
TEST(FishParamWindows, TheEditorsTanksShareOneWindowThatGoesWithTheLast) {
  TheAquariumHooks().make_tank = [] {
    return std::unique_ptr<AquariumTankInterface>(std::make_unique<StubTank>());
  };
  ConnectFishParamWindows();
  TheAppState().player_mode = 0;
  auto first = TheAquariumHooks().make_tank();
  ASSERT_NE(first, nullptr);
  FishParamWindow(0)->Edit(1113)->setText("3");
  auto second = TheAquariumHooks().make_tank();
  ASSERT_EQ(FishParamWindowCount(), 1);
  EXPECT_TRUE(FishParamWindow(0)->isVisible());
  EXPECT_EQ(FishParamWindow(0)->parent(), nullptr);
  EXPECT_EQ(FishParamWindow(0)->BodyKind(), 3) << "the same window";

  // Closed by the user, the next tank shows it again.
  FishParamWindow(0)->close();
  auto third = TheAquariumHooks().make_tank();
  ASSERT_EQ(FishParamWindowCount(), 1);
  EXPECT_TRUE(FishParamWindow(0)->isVisible());

  TheAppState().player_mode = 1;
  auto played = TheAquariumHooks().make_tank();
  EXPECT_NE(played, nullptr);
  played.reset();
  EXPECT_EQ(FishParamWindowCount(), 1);
  TheAppState().player_mode = 0;

  first.reset();
  second.reset();
  EXPECT_EQ(FishParamWindowCount(), 1);
  third.reset();
  EXPECT_EQ(FishParamWindowCount(), 0);
  auto again = TheAquariumHooks().make_tank();
  EXPECT_EQ(FishParamWindowCount(), 1);
  again.reset();
  EXPECT_EQ(FishParamWindowCount(), 0);
}

}  // namespace
