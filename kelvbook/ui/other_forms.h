#pragma once
// The separate windows of the program besides the main form and the options dialog.
#include "kelvbook/ui/credits.h"
#include "kelvbook/ui/layoutOptions.h"
