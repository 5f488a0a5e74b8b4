// platform includes a header of app, a layer above it.
#include "app/app_hook.h"
