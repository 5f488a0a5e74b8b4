// The process-wide engine context.
#include "engine/objects/engine_context.h"

EngineContext& TheEngineContext() {
  static EngineContext context;
  return context;
}
