/*
 * Turns one channel's SNR result into six cells under the titles, and builds every output from
 * those same cells: the tab-separated clipboard text, the CSV file and the message-list line. A
 * change to how one column is formatted therefore shows up the same way everywhere. Verdict and
 * LimitText supply the last cell and the limit text.
 */
#include "scope/SnrReport.h"

namespace SnrReport {

namespace {

// Two fixed decimals: 3.14159 gives "3.14" and 5 gives "5.00".
QString Decimal(double Value) { return QString::number(Value, 'f', 2); }

} // namespace

QStringList Titles()
{
    return {QStringLiteral("Channel"), QStringLiteral("Noise p-p"), QStringLiteral("Noise RMS"),
            QStringLiteral("Signal"),  QStringLiteral("SNR"),       QStringLiteral("Result")};
}

// Six significant digits with trailing zeros dropped: 5.0 gives "5", 7.5 gives "7.5" and 1234567
// gives "1.23457e+06".
QString LimitText(double Limit) { return QString::number(Limit, 'g', 6); }

// Passes does the comparison against Limit; this function only decides when there is a verdict to
// give.
QString Verdict(const TSnrMeasurement::TChannelResult &Result, double Limit)
{
    if (!Result.Measured || !Result.SnrDefined())
        return QStringLiteral("-");
    return Result.Passes(Limit) ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

// The cell order must match Titles(), because MessageLine reads the cells by index. The noise
// columns are filled even before the channel is measured.
QStringList Cells(const TSnrMeasurement::TChannelResult &Result, double Limit)
{
    // Counts are whole numbers, so is their peak-to-peak.
    return {QStringLiteral("CH%1").arg(Result.Channel),
            QString::number(Result.NoisePeakToPeak, 'f', 0),
            Decimal(Result.NoiseRMS),
            Result.Measured ? Decimal(Result.Signal) : QStringLiteral("-"),
            Result.Measured && Result.SnrDefined() ? Decimal(Result.Snr()) : QStringLiteral("-"),
            Verdict(Result, Limit)};
}

QString ClipboardText(const std::vector<TSnrMeasurement::TChannelResult> &Results, double Limit)
{
    QString text = Titles().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const auto &r : Results)
        text += Cells(r, Limit).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QByteArray Csv(const std::vector<TSnrMeasurement::TChannelResult> &Results, double Limit)
{
    // Adds a seventh column, Limit, repeated on every row. The text goes through Latin-1, so
    // characters outside it do not come through unchanged.
    QByteArray out = Titles().join(QLatin1Char(',')).toLatin1() + ",Limit\r\n";
    for (const auto &r : Results)
        out += Cells(r, Limit).join(QLatin1Char(',')).toLatin1() + ',' + LimitText(Limit).toLatin1() + "\r\n";
    return out;
}

QString MessageLine(const TSnrMeasurement::TChannelResult &Result, double Limit)
{
    const QStringList c = Cells(Result, Limit);
    // c[0] to c[3] are the channel, noise p-p, noise RMS and signal, so an unmeasured channel
    // reads "signal -".
    const QString measured = QStringLiteral("SNR %1: noise p-p %2, noise RMS %3, signal %4").arg(c[0], c[1], c[2], c[3]);
    // Only SnrDefined is checked here, not Measured; NoNoiseText then takes the place of both the
    // SNR and the verdict.
    if (!Result.SnrDefined())
        return measured + QStringLiteral(": ") + QString::fromLatin1(TSnrMeasurement::NoNoiseText);
    return measured + QStringLiteral(", SNR %1 %2 (limit %3)").arg(c[4], c[5], LimitText(Limit));
}

} // namespace SnrReport
