#pragma once
// The serial numbers of configuration tools used before, most preferred first, kept in
// the app-state file as [CTTool] Prev0, Prev1, ... The main window loads them at every
// tool change to choose a tool; the tool setup window moves the user's choice to the
// front.

#include <QString>
#include <QStringList>

class TRememberedSerials {
public:
    static constexpr const char *Section = "CTTool";
    // Only Prev0..Prev3 are read back; a fifth serial is written but never read.
    static constexpr int ReadLimit = 4;
    static constexpr int Capacity = 5;

    explicit TRememberedSerials(QString iniFilePath = QString());

    const QString &IniFilePath() const { return FIniFilePath; }
    void SetIniFilePath(const QString &path) { FIniFilePath = path; }

    // A fresh list from the file: Prev0, Prev1, ... up to the first missing or empty key.
    void Load();
    const QStringList &Serials() const { return FSerials; }

    // The position in attachedSerials of the first remembered serial found there; -1 when
    // none of them is attached.
    int Choose(const QStringList &attachedSerials) const;
    // A tool not seen before: drop the fifth serial when five are held, append this one and
    // write its key. False when the file could not be written.
    bool Remember(const QString &serial);
    // The user's choice goes first (removed from further back) and the whole list is
    // written in order. False when the file could not be written.
    bool MoveToFront(const QString &serial);

private:
    static QString Key(int position);

    QString FIniFilePath;
    QStringList FSerials;
};
