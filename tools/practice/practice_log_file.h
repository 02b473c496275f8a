#pragma once
// The practice client's log file, which its window writes.

#include <string>

#include "framework/handles.h"

namespace practice {

// Opened for appending and shared, so others read it while the client writes; none on failure.
framework::UniqueHandle OpenLogForAppending(const std::string& path);

}  // namespace practice
