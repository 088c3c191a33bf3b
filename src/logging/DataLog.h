#pragma once
// The data log: a tab-separated text file with one line per logged packet. The header
// names the chosen columns; each line carries the time of day "hh:mm:ss.(zzz)", the
// milliseconds since the previous line ("-" on the first) and the chosen values.
//
// Each line is written with one system call as soon as it is built, so the file is
// complete up to its last line at any moment, and a line costs no allocation: it is
// built in a fixed buffer with std::to_chars.

#include <QString>

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>

// Which columns the log carries, in the order of the file.
struct TLogColumns {
    std::array<bool, 6> Counts{};
    std::array<bool, 2> LTAs{};
    std::array<bool, 2> Deltas{};
    std::array<bool, 2> Prox{};
    std::array<bool, 2> Touch{};
    bool WheelRaw = false;
    bool WheelFiltered = false;
    bool WheelInterval = false;
    bool RotationCorrection = false;

    // A count, LTA, delta, prox or touch column is chosen (the sensor columns alone do not count).
    bool AnyChannel() const;
};

// The values of one packet, as decoded.
struct TLogValues {
    std::array<int32_t, 6> Counts{};
    std::array<int32_t, 2> LTAs{};
    std::array<int32_t, 2> Deltas{};
    std::array<bool, 2> Prox{};
    std::array<bool, 2> Touch{};
    double WheelRaw = 0;
    double WheelFiltered = 0;
    double WheelInterval = 0;
    double RotationCorrection = 0;
};

// Local time of day of a line.
struct TTimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

class TDataLog {
public:
    // Long enough for the two leading fields and all eighteen columns.
    static constexpr int LineCapacity = 1024;

    TDataLog();
    ~TDataLog();
    TDataLog(const TDataLog &) = delete;
    TDataLog &operator=(const TDataLog &) = delete;

    // Creates the file (an existing one is replaced) and writes the header. EveryX is the
    // logging rate: 0 logs every packet, n > 0 every n-th. False with ErrorText() set
    // when the file cannot be created or the header not written; nothing stays open then.
    bool Start(const QString &FileName, const TLogColumns &Columns, int EveryX);
    // Closes the file, after handing it to the disk: a write that was taken but fails
    // later (network and FUSE file systems, a full quota) shows up only then. True when
    // the file is whole; false with ErrorText() set otherwise. The file is closed either way.
    bool Stop();
    bool Active() const { return FFd >= 0; }
    const QString &FileName() const { return FFileName; }

    // The per-packet rate step: true when this packet is to be logged. With EveryX = 5
    // the 5th, 10th, 15th ... packets after the start are due.
    bool PacketDue();
    // Builds and writes one line. False when the write failed: the file is then closed,
    // everything written before stays, and ErrorText() says why.
    bool WriteLine(const TLogValues &Values);

    const QString &ErrorText() const { return FErrorText; }

    // The header line for these columns, CR LF included.
    static QByteArray HeaderLine(const TLogColumns &Columns);

    // Where the time of day comes from (the local clock unless a test sets another), and
    // the separator between hours, minutes and seconds (the user's locale unless set).
    std::function<TTimeOfDay()> TimeOfDay;
    // The millisecond count the time differences come from (the program's clock unless
    // set; a recorded session played back gives its own).
    std::function<uint32_t()> TickCount;
    char TimeSeparator;
    // The decimal separator of the wheel columns; taken from the program's setting when
    // a log starts, so that one file keeps one separator.
    char DecimalSeparator = '.';

    // The local time of day now.
    static TTimeOfDay SystemTimeOfDay();
    // The user's time separator, ':' when the locale does not say.
    static char LocaleTimeSeparator();

private:
    int FormatLine(const TLogValues &Values);
    void Fail(int Error);
    // Closes the file; 0, or the errno that says it may not be whole.
    int CloseFile();

    int FFd = -1;
    off_t FLength = 0; // bytes of whole lines in the file
    QString FFileName;
    QString FErrorText;
    TLogColumns FColumns;
    int FEveryX = 0;
    int SampleCount = 0;
    bool FirstTime = true;
    uint32_t PreTime = 0; // tick count of the previous line
    std::array<char, LineCapacity> FLine{};
};
