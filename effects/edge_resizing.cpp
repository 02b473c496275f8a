#include "effects/edge_resizing.h"

void ReleaseSavedPointer() {}
