#pragma once
#include <QString>

namespace Platform {
// The per-user data folder (QStandardPaths' generic data location, normally ~/.local/share).
QString LocalDataFolder();
// <local data>/Tolvex/KVR731, created on demand; empty when it cannot be created.
QString AppDataFolder();
} // namespace Platform
