/*
 * Opens the log with append access alone, so each write lands at the end and an existing log is
 * kept.
 */
#include "tools/practice/practice_log_file.h"

namespace practice {

framework::UniqueHandle OpenLogForAppending(const std::string& path) {
    return framework::UniqueHandle(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace practice
