/*
 * Lets the user pick a colour with alpha and writes each change at once to an engine target or to
 * four floats. The colour field, the R, G and B edits and the alpha controls all lead to
 * OnColorChanged, which takes the colour from the field and alpha from its edit. Setting the field
 * runs that same callback, so two process-wide flags break the loops: WriteBackOn is off while an
 * opening loads the controls, and EditsOn is off while the picker writes its own R, G and B edits.
 */
#include "editor/color_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/color_picker_field.h"
#include "editor/color_picker_hsl.h"
#include "editor/main_frame.h"
#include "editor/number_edit.h"

namespace {

// Set by the first picker's constructor and cleared by that picker's destructor; a further picker
// does not take its place.
CColorPickerDlg* g_picker = nullptr;

QLineEdit* MakeEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setMaximumWidth(48);
  return edit;
}

// The alpha edit's number as C's atoi reads at most 29 characters, kept within 0 to 255.
int AlphaOfText(const QString& text) {
  const std::string s = text.left(29).toStdString();
  // Text without a leading number gives 0, "12x" gives 12, "300" ends as 255 and "-5" as 0.
  const long value = std::strtol(s.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, 0, 255));
}

}  // namespace

bool& CColorPickerDlg::WriteBackOn() {
  static bool on = true;
  return on;
}

bool& CColorPickerDlg::EditsOn() {
  static bool on = true;
  return on;
}

CColorPickerDlg* TheColorPicker() {
  // A frame made without a picker of its own gets one on first use.
  if (!g_picker)
    if (CMainFrame* frame = MainFrame()) new CColorPickerDlg(frame);
  // The new dialog needs no variable above: its constructor puts it into g_picker, and the frame
  // owns it as its parent. With neither a picker nor a frame the result is null.
  return g_picker;
}

CColorPickerDlg::CColorPickerDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool), target_([this] { kind_ = 0; }) {
  setObjectName("151");
  setWindowTitle("Palette   ");
  OnInitDialog();
  if (!g_picker) g_picker = this;
}

CColorPickerDlg::~CColorPickerDlg() {
  // The listener captures this, so it must be removed before the dialog is gone.
  UnwatchFloatOwner();
  if (g_picker == this) g_picker = nullptr;
}

void CColorPickerDlg::OnInitDialog() {
  auto* grid = new QGridLayout(this);
  frame_ = new QFrame(this);
  frame_->setObjectName("1063");
  frame_->setMinimumSize(180, 160);
  auto* inner = new QGridLayout(frame_);
  inner->setContentsMargins(0, 0, 0, 0);
  field_ = new CColorFieldWnd(frame_);
  field_->SetBarWidth(20);
  inner->addWidget(field_);
  field_->SetClickCallback(&CColorPickerDlg::OnColorChanged, this);
  field_->SetDragCallback(&CColorPickerDlg::OnColorChanged, this);
  grid->addWidget(frame_, 0, 0, 5, 1);

  red_edit_ = MakeEdit(this, 1060);
  green_edit_ = MakeEdit(this, 1061);
  blue_edit_ = MakeEdit(this, 1062);
  alpha_edit_ = MakeEdit(this, 1025);
  const char* captions[] = {"R", "G", "B", "A"};
  QLineEdit* edits[] = {red_edit_, green_edit_, blue_edit_, alpha_edit_};
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(captions[i], this), i, 1);
    grid->addWidget(edits[i], i, 2);
  }
  slider_ = new QSlider(Qt::Vertical, this);
  slider_->setObjectName("1125");
  slider_->setRange(0, 255);
  grid->addWidget(slider_, 0, 3, 5, 1);
  for (QLineEdit* e : {red_edit_, green_edit_, blue_edit_})
    connect(e, &QLineEdit::textChanged, this, [this] { OnRgbEditChanged(); });
  connect(alpha_edit_, &QLineEdit::textChanged, this, [this] { OnAlphaEditChanged(); });
  connect(slider_, &QSlider::valueChanged, this, [this](int v) { OnSliderChanged(v); });
  WriteAlphaEdit(0);
}

void CColorPickerDlg::OnRgbEditChanged() {
  if (!EditsOn()) return;
  EditsOn() = false;
  red_ = static_cast<int>(GetEditNumber(red_edit_));
  green_ = static_cast<int>(GetEditNumber(green_edit_));
  blue_ = static_cast<int>(GetEditNumber(blue_edit_));
  // SetColor runs the click callback, so this one call also writes the colour back and brings the
  // edits into line with the stored channels.
  field_->SetColor(MakeWinColor(red_, green_, blue_));
  EditsOn() = true;
}

void CColorPickerDlg::OnAlphaEditChanged() {
  {
    // Blocked so that the slider does not rewrite the edit during typing: "300" moves the slider
    // to 255 while the text stays.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(AlphaOfText(alpha_edit_->text()));
  }
  // The colour itself is unchanged, but the callback reads alpha from the edit and so carries the
  // new value to the target.
  field_->RunDragCallback();
  field_->update();
}

void CColorPickerDlg::OnSliderChanged(int position) {
  WriteAlphaEdit(position);
  field_->RunDragCallback();
  field_->update();
}

void CColorPickerDlg::WriteAlphaEdit(int alpha) {
  const QSignalBlocker quiet(alpha_edit_);
  alpha_edit_->setText(QString::number(alpha));
}

void CColorPickerDlg::OnColorChanged(std::uint32_t color, void* dialog) {
  auto* self = static_cast<CColorPickerDlg*>(dialog);
  if (!self || !WriteBackOn()) return;
  self->red_ = WinRed(color);
  self->green_ = WinGreen(color);
  self->blue_ = WinBlue(color);
  // Typed alpha is kept within 0 to 255, as the slider keeps it.
  const int alpha = AlphaOfText(self->alpha_edit_->text());
  self->WriteRgbEdits();
  // Alpha 128 with red 255, green 64 and blue 0 packs to 0x80FF4000.
  const std::uint32_t packed =
      (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(self->red_) << 16) |
      (static_cast<std::uint32_t>(self->green_) << 8) | static_cast<std::uint32_t>(self->blue_);
  if (CColorTarget* target = self->target_.Get()) {
    target->SetColor(self->kind_, packed);
  } else if (float* f = self->floats_) {
    // The factor is about 1/255, so 255 gives about 1 and 128 about 0.502.
    f[0] = static_cast<float>(self->red_) * 0.003921569f;
    f[1] = static_cast<float>(self->green_) * 0.003921569f;
    f[2] = static_cast<float>(self->blue_) * 0.003921569f;
    f[3] = static_cast<float>(alpha) * 0.003921569f;
  }
  if (QWidget* swatch = self->swatch_) swatch->repaint();
}

void CColorPickerDlg::WriteRgbEdits() {
  // The picker's own writes into the edits are not acted on as typing.
  const bool edits = EditsOn();
  EditsOn() = false;
  const auto write = [](QLineEdit* e, int v) {
    // Equal text is left alone, as setText would move the cursor in the edit being typed in.
    if (e->text() != QString::number(v)) e->setText(QString::number(v));
  };
  write(red_edit_, red_);
  write(green_edit_, green_);
  write(blue_edit_, blue_);
  // Restores the former value, not true, since OnRgbEditChanged may have switched the flag off
  // further up the call.
  EditsOn() = edits;
}

void CColorPickerDlg::ShowColor(std::uint32_t color) {
  field_->SetColor(color);
  // During an opening OnColorChanged returns before it stores anything, so the channels and edits
  // are set here.
  red_ = WinRed(color);
  green_ = WinGreen(color);
  blue_ = WinBlue(color);
  WriteRgbEdits();
}

void CColorPickerDlg::ShowPicker() {
  show();
  raise();
  activateWindow();
  setFocus();
}

void CColorPickerDlg::WatchFloatOwner(const std::array<const void*, 4>& keys) {
  UnwatchFloatOwner();
  float_owner_ = keys;
  float_listener_ = AddObjectNoticeListener([this](const void* gone) {
    for (const void* key : float_owner_)
      if (key && key == gone) {
        // Leaves at once after the match, as the running listener has just been removed and its
        // keys cleared.
        floats_ = nullptr;
        UnwatchFloatOwner();
        return;
      }
  });
}

void CColorPickerDlg::UnwatchFloatOwner() {
  if (float_listener_) RemoveObjectNoticeListener(float_listener_);
  float_listener_ = 0;
  float_owner_ = {};
}

void CColorPickerDlg::OpenForTarget(int kind, CColorTarget* target, std::uint32_t argb) {
  // Off until the controls are loaded: SetColor and the alpha edit's textChanged both lead to
  // OnColorChanged, which would otherwise write the new colour with the previous alpha into the
  // target.
  WriteBackOn() = false;
  UnwatchFloatOwner();
  slider_->setRange(0, 255);
  floats_ = nullptr;
  kind_ = kind;
  target_.Bind(target);
  ShowColor(MakeWinColor(static_cast<int>((argb >> 16) & 0xff),
                         static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)));
  alpha_edit_->setText(QString::number(static_cast<int>(argb >> 24)));
  WriteBackOn() = true;
  ShowPicker();
}

void CColorPickerDlg::OpenForFloats(float* floats, QWidget* swatch) {
  WriteBackOn() = false;
  // The overload with an owner starts its watch after this call, so only the previous opening's
  // watch is removed here.
  UnwatchFloatOwner();
  target_.Unbind();
  kind_ = 0;
  swatch_ = swatch;
  floats_ = floats;
  // With null floats the controls keep the previous colour, and later changes are stored in no
  // target.
  if (floats) {
    ShowColor(MakeWinColor(ChannelByte(floats[0]), ChannelByte(floats[1]), ChannelByte(floats[2])));
    alpha_edit_->setText(QString::number(ChannelByte(floats[3])));
  }
  slider_->setRange(0, 255);
  WriteBackOn() = true;
  ShowPicker();
}
