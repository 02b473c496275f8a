/*
 * Holds the active settings for the UI thread, with the lock mode copied into an atomic so that
 * other threads need not touch the struct.
 */
#include "card/card_settings.h"

#include <atomic>

namespace {

CardSettings active;
std::atomic<LockMode> activeLock{LockMode::Sight};

}  // namespace

const CardSettings& ActiveSettings() { return active; }

void UseSettings(const CardSettings& settings) {
    active = settings;
    activeLock.store(settings.lock);
}

LockMode ActiveLockMode() { return activeLock.load(); }

std::string NumberListText(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        // Empty only before the first value, so {7, 8} gives "7,8".
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}
