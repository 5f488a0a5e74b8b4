// document includes a header of ui, a layer above it.
#include "kelvbook/ui/main_form_hook.h"
