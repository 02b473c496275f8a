#pragma once
// Puts the skin library beside the tool when it is missing and hands it one of the built-in skins.

#include <cstdint>

void EnsureSkinLibrary();
void EnableSkinAero();
void ApplyBuiltInSkin(std::int32_t number);
