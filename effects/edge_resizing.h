#pragma once
// Edge resizing for borderless windows.

// Frees the captured pointer of the resizing state if it is set.
void ReleaseSavedPointer();
