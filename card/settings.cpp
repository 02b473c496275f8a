#include "card/settings.h"

namespace {

CardSettings active;

}  // namespace

const CardSettings& ActiveSettings() { return active; }

void UseSettings(const CardSettings& settings) { active = settings; }
