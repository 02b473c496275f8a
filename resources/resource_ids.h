#pragma once
// Resource ids shared by quorvel.rc and the code. The icon has the lowest id, so it is the exe's icon.

#define IDI_QUORVEL 1
#define IDR_BANNER 101
#define IDR_MANIFEST 1
