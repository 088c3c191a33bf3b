#pragma once
// The program's one "Settings" window, created and destroyed with the other windows
// (TAppWindows); the window itself is TSettingsForm.

#include "settings/SettingsForm.h"

extern TSettingsForm *SettingsForm;
