#include "effects/edge_resizing.h"

#include "effects/effects.h"

void ReleaseSavedPointer() {}

void 特效类::EnableEdgeResizing(framework::Component) {}
