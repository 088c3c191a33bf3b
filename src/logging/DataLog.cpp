#include "logging/DataLog.h"

#include "core/DecimalSeparator.h"
#include "platform/Clock.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes all of Size bytes; 0 on success, else the errno of the failure.
int WriteAll(int Fd, const char *Data, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::write(Fd, Data, Size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        Data += n;
        Size -= size_t(n);
    }
    return 0;
}

// Appends to a line buffer; the buffer is long enough for every column, so nothing is cut.
class TLineWriter {
public:
    TLineWriter(char *Begin, char *End) : FPos(Begin), FEnd(End) {}
    void Char(char c)
    {
        if (FPos < FEnd)
            *FPos++ = c;
    }
    void Int(int64_t v) { FPos = std::to_chars(FPos, FEnd, v).ptr; }
    void Two(int v)
    {
        Char(char('0' + (v / 10) % 10));
        Char(char('0' + v % 10));
    }
    void Three(int v)
    {
        Char(char('0' + (v / 100) % 10));
        Two(v % 100);
    }
    // General format with up to 15 significant digits, in the given decimal separator.
    void Float(double v, char Separator)
    {
        char *start = FPos;
        FPos = std::to_chars(FPos, FEnd, v, std::chars_format::general, 15).ptr;
        if (Separator != '.')
            for (char *p = start; p < FPos; ++p)
                if (*p == '.')
                    *p = Separator;
    }
    char *Pos() const { return FPos; }

private:
    char *FPos;
    char *FEnd;
};

} // namespace

bool TLogColumns::AnyChannel() const
{
    auto any = [](const auto &a) {
        for (bool b : a)
            if (b)
                return true;
        return false;
    };
    return any(Counts) || any(LTAs) || any(Deltas) || any(Prox) || any(Touch);
}

TDataLog::TDataLog()
    : TimeOfDay(&TDataLog::SystemTimeOfDay), TickCount([] { return Platform::TickCount(); }),
      TimeSeparator(LocaleTimeSeparator())
{
}

TDataLog::~TDataLog() { Stop(); }  // a log still running when the program ends: nobody to tell

TTimeOfDay TDataLog::SystemTimeOfDay()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000)};
}

char TDataLog::LocaleTimeSeparator()
{
    // The first character after the hours in the locale's time format ("HH:mm:ss" gives ':').
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        const QChar c = format.at(i);
        if ((c == QLatin1Char('h') || c == QLatin1Char('H')) && !format.at(i + 1).isLetter()) {
            const QChar sep = format.at(i + 1);
            if (sep.unicode() > ' ' && sep.unicode() < 0x7F)
                return char(sep.unicode());
            break;
        }
    }
    return ':';
}

QByteArray TDataLog::HeaderLine(const TLogColumns &c)
{
    QByteArray line = "Time Stamp\tTime Difference (ms)";
    auto titles = [&line](const auto &chosen, const char *text) {
        for (size_t ch = 0; ch < chosen.size(); ++ch)
            if (chosen[ch])
                line += '\t' + QByteArray(text) + QByteArray::number(qulonglong(ch));
    };
    titles(c.Counts, "Count CH");
    titles(c.LTAs, "LTA CH");
    titles(c.Deltas, "Delta CH");
    titles(c.Prox, "Prox CH");
    titles(c.Touch, "Touch CH");
    const std::pair<bool, const char *> sensors[] = {{c.WheelRaw, "Unfiltered Wheel Degrees"},
                                                     {c.WheelFiltered, "Filtered Wheel Degrees"},
                                                     {c.WheelInterval, "Wheel Interval"},
                                                     {c.RotationCorrection, "Rotation Correction Factor"}};
    for (const auto &[chosen, title] : sensors)
        if (chosen)
            line += '\t' + QByteArray(title);
    line += "\r\n";
    return line;
}

bool TDataLog::Start(const QString &FileName, const TLogColumns &Columns, int EveryX)
{
    Stop();
    FErrorText.clear();
    FFileName = FileName;
    const QByteArray path = QFile::encodeName(FileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        FErrorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QByteArray header = HeaderLine(Columns);
    if (const int error = WriteAll(fd, header.constData(), size_t(header.size()))) {
        FErrorText = QString::fromLocal8Bit(std::strerror(error));
        ::close(fd);
        return false;
    }
    FFd = fd;
    FLength = header.size();
    FColumns = Columns;
    FEveryX = EveryX;
    SampleCount = 0;
    FirstTime = true;
    const QChar separator = Tolvex::DecimalSeparator();
    DecimalSeparator = separator.unicode() < 0x80 ? char(separator.unicode()) : '.';
    return true;
}

bool TDataLog::Stop()
{
    if (FFd < 0)
        return true;
    if (const int error = CloseFile()) {
        FErrorText = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    return true;
}

int TDataLog::CloseFile()
{
    int error = 0;
    // A file that cannot be synced (a pipe, a terminal) has nothing waiting for a disk.
    if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    // The descriptor is gone after close() whatever it answers; EINTR leaves the data
    // as fsync left it.
    if (::close(FFd) != 0 && errno != EINTR && error == 0)
        error = errno;
    FFd = -1;
    return error;
}

bool TDataLog::PacketDue()
{
    if (FEveryX <= 0)
        return true;
    if (++SampleCount < FEveryX)
        return false;
    SampleCount = 0;
    return true;
}

int TDataLog::FormatLine(const TLogValues &v)
{
    TLineWriter w(FLine.data(), FLine.data() + FLine.size());
    const TTimeOfDay now = TimeOfDay();
    const uint32_t ticks = TickCount();
    w.Two(now.Hour);
    w.Char(TimeSeparator);
    w.Two(now.Minute);
    w.Char(TimeSeparator);
    w.Two(now.Second);
    w.Char('.');
    w.Char('(');
    w.Three(now.Millisecond);
    w.Char(')');
    w.Char('\t');
    if (FirstTime) {
        w.Char('-');
        FirstTime = false;
    } else {
        w.Int(int64_t(uint32_t(ticks - PreTime))); // the tick count wraps; the difference does not
    }
    PreTime = ticks;

    const TLogColumns &c = FColumns;
    auto ints = [&w](const auto &chosen, const auto &values) {
        for (size_t ch = 0; ch < chosen.size(); ++ch)
            if (chosen[ch]) {
                w.Char('\t');
                w.Int(values[ch]);
            }
    };
    auto flags = [&w](const auto &chosen, const auto &values) {
        for (size_t ch = 0; ch < chosen.size(); ++ch)
            if (chosen[ch]) {
                w.Char('\t');
                w.Char(values[ch] ? '1' : '0');
            }
    };
    ints(c.Counts, v.Counts);
    ints(c.LTAs, v.LTAs);
    ints(c.Deltas, v.Deltas);
    flags(c.Prox, v.Prox);
    flags(c.Touch, v.Touch);
    const std::pair<bool, double> floats[] = {{c.WheelRaw, v.WheelRaw},
                                              {c.WheelFiltered, v.WheelFiltered},
                                              {c.WheelInterval, v.WheelInterval},
                                              {c.RotationCorrection, v.RotationCorrection}};
    for (const auto &[chosen, value] : floats)
        if (chosen) {
            w.Char('\t');
            w.Float(value, DecimalSeparator);
        }
    w.Char('\r');
    w.Char('\n');
    return int(w.Pos() - FLine.data());
}

bool TDataLog::WriteLine(const TLogValues &Values)
{
    if (FFd < 0)
        return false;
    const int length = FormatLine(Values);
    if (const int error = WriteAll(FFd, FLine.data(), size_t(length))) {
        // A line cut short by a full disk is taken off again: the file ends with a whole line.
        if (::ftruncate(FFd, FLength) != 0) {
            // Nothing more can be done about it; the write error is what gets reported.
        }
        Fail(error);
        return false;
    }
    FLength += length;
    return true;
}

void TDataLog::Fail(int Error)
{
    FErrorText = QString::fromLocal8Bit(std::strerror(Error));
    // The write error is what is reported; the file ends at its last whole line.
    CloseFile();
}
