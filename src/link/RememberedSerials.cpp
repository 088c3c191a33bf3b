/*
 * Holds the remembered serials in memory and mirrors them into the INI file as numbered keys. With
 * an empty file path every change stays in memory and the writers return false.
 */
#include "link/RememberedSerials.h"

#include "core/IniFile.h"

TRememberedSerials::TRememberedSerials(QString iniFilePath) : FIniFilePath(std::move(iniFilePath)) {}

QString TRememberedSerials::Key(int position) { return QStringLiteral("Prev%1").arg(position); }

void TRememberedSerials::Load()
{
    FSerials.clear();
    if (FIniFilePath.isEmpty())
        return;
    const IniFile ini(FIniFilePath);
    const QString section = QString::fromLatin1(Section);
    // Reading stops at the first empty value, so a gap hides all later keys.
    for (int i = 0; i < ReadLimit; ++i) {
        const QString serial = ini.ReadString(section, Key(i), QString());
        if (serial.isEmpty())
            break;
        FSerials.append(serial);
    }
}

int TRememberedSerials::Choose(const QStringList &attachedSerials) const
{
    // Rank follows the remembered list: with remembered B, A and attached A, B, B wins and 1 is
    // returned.
    for (const QString &serial : FSerials) {
        const int i = attachedSerials.indexOf(serial);
        if (i >= 0)
            return i;
    }
    return -1;
}

bool TRememberedSerials::Remember(const QString &serial)
{
    // With five held, the last is dropped and the new serial appended, so it lands at position 4
    // and is written as Prev4.
    if (FSerials.size() >= Capacity)
        FSerials.removeAt(Capacity - 1);
    FSerials.append(serial);
    if (FIniFilePath.isEmpty())
        return false;
    IniFile ini(FIniFilePath);
    return ini.WriteString(QString::fromLatin1(Section), Key(static_cast<int>(FSerials.size()) - 1), serial);
}

bool TRememberedSerials::MoveToFront(const QString &serial)
{
    FSerials.removeAll(serial);
    FSerials.prepend(serial);
    if (FIniFilePath.isEmpty())
        return false;
    IniFile ini(FIniFilePath);
    IniBatch batch(ini);
    const QString section = QString::fromLatin1(Section);
    // Each key's write result is ignored and the batch's Finish decides the return value; keys
    // past the list's length stay in the file.
    for (int i = 0; i < FSerials.size(); ++i)
        ini.WriteString(section, Key(i), FSerials.at(i));
    return batch.Finish();
}
