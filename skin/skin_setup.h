#pragma once
// Puts the skin library beside the tool when it is missing and hands it one of the built-in skins.

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/runtime.h"

void EnsureSkinLibrary();
void EnableSkinAero();
void ApplyBuiltInSkin(std::int32_t number);

// Why the library at that path could not be had, and what the player is told then. The error is the
// system's for the failed step (the write, the read, the load). NotOurs: a file of that name that is
// not, byte for byte, the library this exe carries; it is never loaded.
enum class SkinLibraryFailure { NotWritten, FolderInTheWay, NotLoaded, NotOurs };
framework::PlayerMessage SkinLibraryFailureMessage(SkinLibraryFailure failure, const std::wstring& path, DWORD error);
