#include "framework/worker.h"

#include "framework/handles.h"

namespace framework {

DWORD StartThread(LPTHREAD_START_ROUTINE routine, void* parameter, HANDLE* handleOut) {
    DWORD id = 0;
    UniqueHandle thread(CreateThread(nullptr, 0, routine, parameter, 0, &id));
    const DWORD result = thread ? id : 0;
    if (handleOut) *handleOut = thread.release();
    return result;
}

}  // namespace framework
