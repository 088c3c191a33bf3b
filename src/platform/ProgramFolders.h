#pragma once
#include <QString>

namespace Platform {
// The program's read-only data folder (demo settings files, shipped firmware files):
// KVR731_DATA_DIR when set; <prefix>/share/kvr731 beside an installed program; the
// folder the build fills (<build>/share/kvr731) for a program run from its build tree.
QString ProgramDataFolder();
} // namespace Platform
