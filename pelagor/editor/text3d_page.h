// C3DTextPage: the "3D Text Settings" page (template 161) of the 3D text kind (101): text,
// extrusion, deviation and font, written into the object by "Apply", which has the text
// rebuilt at the next draw.
#pragma once

#include <functional>
#include <string>

#include "editor/object_page_binding.h"

class QLineEdit;
class QPushButton;

class C3DTextPage : public CObjectPage {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 161;

  // The page's font record: what the font chooser starts from and what "Apply" writes.
  struct LogicalFont {
    std::string face;
    int height = 0;
    int italic = 0;
    int weight = 0;
  };
  // The font chooser: edits the record and answers true on OK, false on cancel. By default
  // the system's font dialog (scalable screen fonts).
  using FontChooser = std::function<bool(LogicalFont& font, QWidget* owner)>;
  static FontChooser& Chooser();

  explicit C3DTextPage(QWidget* parent = nullptr);

  const LogicalFont& Font() const { return font_; }
  // ">>": runs the font chooser on the page's record, then shows the record's face.
  void OnChooseFont();
  // "Apply": the controls and the font record into the object.
  void OnApply();

 protected:
  void Fill() override;

 private:
  QLineEdit* text_ = nullptr;
  QLineEdit* extrude_ = nullptr;
  QLineEdit* deviation_ = nullptr;
  QLineEdit* face_ = nullptr;
  LogicalFont font_;
};
