/*
 * Checks what the message box functions return, first with real boxes worked by a timer, then with
 * the answer queue in their place. For a real box the answer is scheduled before the question is
 * asked, because the question blocks until its box goes. The queue's switch is shared by the tests
 * here, so each one sets it before asking.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "kelvbook/platform/message_box.h"

using namespace kelvbook::platform;

namespace {
// QApplication keeps a reference to argc and uses argv for its whole life, so these have static
// storage.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};
QApplication& app() {
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// Works the next message box that opens: clicks the button with the given text, or closes
// the box through its window when the text is empty.
void answer_next_box(const QString& button_text) {
  // The zero timeout fires in the box's own event loop, once the caller has opened it.
  QTimer::singleShot(0, [button_text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      if (button_text.isEmpty()) {
        box->close();
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == button_text) {
          b->click();
          return;
        }
    }
  });
}
}  // namespace

TEST(MessageBox, QuestionTellsOkNoAndClosedApart) {
  app();
  box_queue::enable(false);
  answer_next_box("OK");
  EXPECT_EQ(ask_ok_no(nullptr, "save?"), box_answer::ok);
  answer_next_box("No");
  EXPECT_EQ(ask_ok_no(nullptr, "save?"), box_answer::no);
  answer_next_box("");
  EXPECT_EQ(ask_ok_no(nullptr, "save?"), box_answer::closed);
}

TEST(MessageBox, OverwriteQuestionOverwritesOnlyOnItsButton) {
  app();
  box_queue::enable(false);
  answer_next_box("Overwrite");
  EXPECT_EQ(ask_system_overwrite(nullptr, "/tmp/Caf\xC3\xA9.ostrig changed"), box_answer::ok);
  answer_next_box("Cancel");
  EXPECT_EQ(ask_system_overwrite(nullptr, "changed"), box_answer::no);
  answer_next_box("");  // closed through its window: as Cancel
  EXPECT_EQ(ask_system_overwrite(nullptr, "changed"), box_answer::no);
}

TEST(MessageBox, QueueAnswersInOrderAndRecordsEveryBox) {
  app();
  box_queue::enable(true);
  box_queue::push(box_answer::no);
  box_queue::push(box_answer::ok);
  EXPECT_EQ(ask_ok_no(nullptr, "one"), box_answer::no);
  show_warning(nullptr, "careful");
  // The warning took no answer from the queue, so the ok pushed second is still there.
  EXPECT_EQ(ask_ok_no(nullptr, "two"), box_answer::ok);
  EXPECT_EQ(ask_ok_no(nullptr, "three"), box_answer::closed);  // nothing queued
  auto shown = box_queue::take_shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].kind, box_kind::warning);
  EXPECT_EQ(shown[1].text, "careful");
  EXPECT_EQ(shown[3].text, "three");
  EXPECT_TRUE(box_queue::take_shown().empty());
  box_queue::enable(false);
}
