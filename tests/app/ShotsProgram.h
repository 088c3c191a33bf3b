#pragma once
// What every shots program (a visual check of the running program, not a test) sets before
// its QApplication: the simulated tool, and an update check that stays on this machine.

#include <QByteArray>
#include <QtGlobal>

inline void PrepareShotsProgram()
{
    qputenv("KVR731_SIMULATOR", "1");
    if (qEnvironmentVariableIsEmpty("KVR731_UPDATE_URL"))
        qputenv("KVR731_UPDATE_URL", "http://127.0.0.1:9");
}
