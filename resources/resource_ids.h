#pragma once
// Resource ids shared by quorvel.rc and the code. The icon has the lowest id, so it is the exe's icon.

#define IDI_QUORVEL 1
#define IDR_BANNER 101
#define IDR_MANIFEST 1
// The skin library's image, and the built-in skins: skin n has the id IDR_SKIN_BASE + n (1..58).
#define IDR_SKIN_LIBRARY 200
#define IDR_SKIN_BASE 300
