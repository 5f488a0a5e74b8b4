// The process-wide engine context.
#include "engine_context.h"

EngineContext& TheEngineContext() {
  static EngineContext context;
  return context;
}
