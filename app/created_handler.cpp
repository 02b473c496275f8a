#include "app/main_window.h"

void OnMainWindowCreated() {}
