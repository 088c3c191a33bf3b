// The settings file loader: any file is loaded; a file that loads is saved over itself
// and must load again to the same values (the loader and the writer agree on every value
// they let through). A file that does not load leaves the values as they were.

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "settings/SettingsFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {

// Values no file gives, to see that a failed load leaves them alone.
TSettingsFileData Marked()
{
    TSettingsFileData d;
    d.DevSetup.fill(0x5A5A);
    d.Hall.fill(-7);
    d.Comms = 2;
    d.Channels.fill(false);
    d.CS = false;
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzFolder("kvr731-settingsfuzz") + QStringLiteral("/settings.ini");
    WriteFuzzFile(path, data, size);

    TSettingsFileData loaded = Marked();
    const TSettingsFileResult result = SettingsFile::Load(path, loaded);
    if (result != TSettingsFileResult::sfOk) {
        if (!(loaded == Marked()))
            std::abort();
        return 0;
    }
    if (!SettingsFile::Save(path, loaded))
        std::abort();
    TSettingsFileData again = Marked();
    if (SettingsFile::Load(path, again) != TSettingsFileResult::sfOk || !(again == loaded))
        std::abort();
    return 0;
}
