// A SkinH_EL.dll that lacks SkinH_AttachRes.
#include <windows.h>

#include "skin/library/skinh_el.h"

extern "C" int WINAPI SkinH_SetAero(int) { return 0; }
