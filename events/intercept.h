#pragma once
// The event-interception class: subclasses windows and runs lists of handlers for their messages.
// An object is only its table of operations; the registry is module-level.

#include <windows.h>

#include <cstdint>
#include <vector>

class 事件拦截类 final {
public:
    virtual void Destroy();      // slot 0
    virtual 事件拦截类* Copy();  // slot 1
};

struct InterceptRecord {
    HWND windowHandle = nullptr;
    std::intptr_t previousWindowProc = 0;
};

extern std::vector<InterceptRecord> InterceptRegistry;

void CreateInterceptRegistry();
// Frees each record's handler lists in field order, then the record, then the registry.
void ReleaseInterceptRegistry();
