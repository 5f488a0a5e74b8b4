#pragma once
// The separate windows of the program besides the main form and the options dialog.
#include "kelvbook/ui/main_form/credits.h"
#include "kelvbook/ui/publishing/layoutOptions.h"
