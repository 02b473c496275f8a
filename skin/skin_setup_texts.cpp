// What the player is told when the skin library cannot be had.
#include "skin/skin_setup.h"

namespace {

// Both members point at string literals, so an Advice is copied freely and owns nothing. The
// initialisers below are positional, Chinese first: swapped texts would still compile.
struct Advice {
    const char* chinese;
    const char* english;
};

constexpr Advice kCloseTheHolder{"请关闭占用该文件的程序，然后重新启动 Quorvel。",
                                 "Close any program that holds it, then start Quorvel again."};
constexpr Advice kFreeSomeSpace{"磁盘已满：请腾出一些空间，然后重新启动 Quorvel。",
                                "The disk is full: free some space on it, then start Quorvel again."};
constexpr Advice kWritableFolder{"请把 Quorvel.exe 放到您可以创建文件的文件夹中，然后从那里启动它。",
                                 "Put Quorvel.exe in a folder where you may create files, and start it from there."};
constexpr Advice kMoveTheFolder{"请移动该文件夹或为它改名，Quorvel 会在下次启动时写入皮肤库。",
                                "Move or rename that folder; Quorvel then writes the library at its next start."};
constexpr Advice kReadAccess{"您没有读取该文件的权限：请给自己读取权限，或删除它，Quorvel 会在下次启动时重新写入。",
                             "You may not read it: give yourself read access to it, or delete it so that Quorvel "
                             "writes it afresh at its next start."};
// Deleting is enough of a cure because EnsureSkinLibrary writes the library whenever no file is at
// its path, and leaves an existing one as it is.
constexpr Advice kDeleteIt{"该文件可能已损坏：请删除它，Quorvel 会在下次启动时重新写入。",
                           "It may be damaged: delete it so that Quorvel writes it afresh at its next start."};
constexpr Advice kDeleteTheStranger{"请删除它，Quorvel 会在下次启动时写入自己的皮肤库。",
                                    "Delete it so that Quorvel writes its own at its next start."};

bool HeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Takes the error saved from the failed write, not one from the later attempt to open the file.
// Access denied has no case here and falls to the writable-folder advice, whereas LoadAdvice
// answers it with read access.
Advice WriteAdvice(DWORD error) {
    if (HeldByAnother(error)) return kCloseTheHolder;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kFreeSomeSpace;
    return kWritableFolder;
}

// The error may come from opening, reading or mapping the file, or from looking up an export. A
// missing export gives ERROR_PROC_NOT_FOUND (127), which matches neither test and so ends in the
// advice to delete the file.
Advice LoadAdvice(DWORD error) {
    if (HeldByAnother(error)) return kCloseTheHolder;
    if (error == ERROR_ACCESS_DENIED) return kReadAccess;
    return kDeleteIt;
}

}  // namespace

framework::PlayerMessage SkinLibraryFailureMessage(SkinLibraryFailure failure, const std::wstring& path, DWORD error) {
    framework::PlayerMessage message;
    // Both pointers start null and the switch has no default, so a new SkinLibraryFailure value
    // needs its own case here to get any text.
    Advice advice{};
    switch (failure) {
    case SkinLibraryFailure::NotWritten:
        message.chineseWhat = "Quorvel 无法写入它的皮肤库：";
        message.englishWhat = "Quorvel could not write its skin library:";
        advice = WriteAdvice(error);
        break;
    case SkinLibraryFailure::FolderInTheWay:
        message.chineseWhat = "Quorvel 需要把皮肤库放在这里，但一个同名的文件夹挡住了它：";
        message.englishWhat = "Quorvel needs its skin library here, but a folder of that name is in the way:";
        advice = kMoveTheFolder;
        break;
    case SkinLibraryFailure::NotLoaded:
        message.chineseWhat = "无法加载皮肤库：";
        message.englishWhat = "The skin library could not be loaded:";
        advice = LoadAdvice(error);
        break;
    case SkinLibraryFailure::NotOurs:
        message.chineseWhat = "这不是此 Quorvel 自带的皮肤库，Quorvel 不会加载它：";
        message.englishWhat = "This is not the skin library this Quorvel carries, and Quorvel does not load it:";
        advice = kDeleteTheStranger;
        break;
    }
    message.chineseAdvice = advice.chinese;
    message.englishAdvice = advice.english;
    message.subject = path;
    // ERROR_SUCCESS for FolderInTheWay and NotOurs, where no system call failed.
    message.systemError = error;
    return message;
}
