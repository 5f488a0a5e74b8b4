#pragma once
// The page that takes in dropped or typed files: the checksum choices and the progress
// display (gradient bars or gauges, as the options say).
#include "kelvbook/ui/pages.h"

class QCheckBox;
class QToolButton;

namespace kelvbook {

class TCGauge;
class gradient_bar;

class Tadding_files : public page_frame {
  Q_OBJECT
 public:
  explicit Tadding_files(QWidget* parent);

  QCheckBox* crccheck;
  QCheckBox* sha1check;
  QCheckBox* md5check;
  gradient_bar* checksum_bar;
  gradient_bar* file_bar;
  gradient_bar* overall_bar;
  TCGauge* checksum_gauge;
  TCGauge* file_gauge;
  TCGauge* overall_gauge;
  QToolButton* JvXPToolButton1;  // close
};

}  // namespace kelvbook
