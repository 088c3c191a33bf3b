#pragma once
#include <QString>

namespace Platform {
// The per-user data folder (Tolvex::LocalAppDataPath, normally ~/.local/share).
QString LocalDataFolder();
// <local data>/Tolvex/KVR731, created on demand; empty when it cannot be created.
QString AppDataFolder();
} // namespace Platform
