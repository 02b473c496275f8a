#pragma once
// The program's reads of the screen made as slow as on a composited Windows desktop, where a read
// of a window's or the screen's device context waits for the compositor (about 20 ms): GetPixel,
// BitBlt and StretchBlt from such a DC first wait the given time, then read. Reads from memory DCs
// stay quick, as they are there. The reads made on the thread that set this up are counted, so a
// test can tell whether that thread ever waited for one.

#include <windows.h>

#include "support/import_patch.h"

class SlowScreenReads {
public:
    explicit SlowScreenReads(DWORD waitMs);
    bool installed() const { return getPixel_.installed() && bitBlt_.installed(); }
    // Screen reads made on the thread that made this object since it was made or last reset.
    static long readsOnThisThread();
    static void ResetCount();

private:
    ImportPatch getPixel_, bitBlt_, stretchBlt_;
};
