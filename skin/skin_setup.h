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
// system's for the failed step (the write, the load); the entry point is the one that is missing.
enum class SkinLibraryFailure { NotWritten, FolderInTheWay, NotLoaded, NoEntryPoint };
framework::PlayerMessage SkinLibraryFailureMessage(SkinLibraryFailure failure, const std::wstring& path, DWORD error,
                                                   const char* entryPoint = "");
