#include "skin/skin_setup.h"

void EnsureSkinLibrary() {}
void EnableSkinAero() { EnsureSkinLibrary(); }
void ApplyBuiltInSkin(std::int32_t) { EnsureSkinLibrary(); }
