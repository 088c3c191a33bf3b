#pragma once
#include <QString>

namespace Platform {

// The file the build writes beside each program it builds, naming the build tree's data
// folder (DataDir) and software registry (Registry) in section [BuildTree]. It is never
// installed, so an installed program does not know where it was built.
inline constexpr const char *BuildTreeFileName = "kvr731-buildtree.ini";

// The program's read-only data folder (demo settings files, shipped firmware files):
// KVR731_DATA_DIR when set; the build tree's folder (<build>/share/kvr731) for a program
// run from its build tree; otherwise <prefix>/share/kvr731 beside an installed program.
QString ProgramDataFolder();
// The same for a program that lives in programFolder.
QString ProgramDataFolder(const QString &programFolder);

// The software registry the build wrote for its own helper programs, when the program runs
// from its build tree; empty for an installed program.
QString BuildTreeRegistry();
QString BuildTreeRegistry(const QString &programFolder);

} // namespace Platform
