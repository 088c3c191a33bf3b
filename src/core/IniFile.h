#pragma once
// INI files with the behaviour of the Windows profile functions, because users exchange
// settings files with Windows machines: names are case-insensitive, a write replaces
// the value in place and keeps every other line of the file, CR LF is written, CR LF and
// LF are read. Every write reaches the disk through a temporary file and a rename, so a
// failure never leaves a half-written file; the old file stays as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString &FileName() const { return FFileName; }

    // Read the file again from disk (a missing file reads as empty).
    void Reload();

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The value read as a decimal (or "0x"/"$" hexadecimal) integer; def when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // An integer (0 false, anything else true) or true/false in any case; def when missing.
    // Any other text raises Tolvex::EConvertError.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // A decimal number with '.' as separator; def when missing or not a number.
    double ReadFloat(const QString &section, const QString &key, double def) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The key names of a section in file order.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;

    // Each write goes to disk at once unless a batch is open; false (and LastError) on failure.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value);
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // Many writes, one disk write: BeginBatch, writes, then EndBatch saves once.
    void BeginBatch() { ++FBatchDepth; }
    bool EndBatch();

    // Write the file now; false (and LastError) when it could not be written.
    bool UpdateFile();
    const QString &LastError() const { return FLastError; }

    // Every failed write of any IniFile is also handed here, as LastError words it, so that
    // the program can tell the user whichever of its files it was; by default nobody is
    // told. Called on the thread that wrote.
    using TWriteFailureReporter = std::function<void(const QString &Error)>;
    static void SetWriteFailureReporter(TWriteFailureReporter Reporter);

private:
    struct Line {
        QString text;
    };
    // Index of the section header line, -1 if absent.
    int FindSection(const QString &section) const;
    // Index of the key line inside the section that starts at sectionLine, -1 if absent.
    int FindKey(int sectionLine, const QString &key) const;
    // One past the last line that belongs to the section.
    int SectionEnd(int sectionLine) const;
    bool Commit();
    bool Failed(const QString &Error);

    static bool IsSectionLine(const QString &line, QString *name);
    static bool IsKeyLine(const QString &line, QString *key, QString *value);

    QString FFileName;
    std::vector<QString> FLines;
    bool FUnreadable = false; // the file exists but could not be opened
    bool FLatin1 = false;     // the file was not UTF-8: written back byte for byte
    int FBatchDepth = 0;
    bool FDirty = false;
    QString FLastError;
};

// Opens a batch on an IniFile and closes it (saving once) when it goes out of scope.
class IniBatch {
public:
    explicit IniBatch(IniFile &ini) : FIni(ini) { FIni.BeginBatch(); }
    ~IniBatch() { if (!FDone) FIni.EndBatch(); }
    IniBatch(const IniBatch &) = delete;
    IniBatch &operator=(const IniBatch &) = delete;
    // Close the batch now and tell whether the file was written.
    bool Finish() { FDone = true; return FIni.EndBatch(); }

private:
    IniFile &FIni;
    bool FDone = false;
};
