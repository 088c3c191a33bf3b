#pragma once
// The words and numbers of an SNR result, the same in the window's table, on the
// clipboard, in the CSV file and in the message list.

#include "scope/SnrMeasurement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace SnrReport {

// Column titles: "Channel", "Noise p-p", "Noise RMS", "Signal", "SNR", "Result".
QStringList Titles();
// One channel's cells under those titles; what is not known yet (before step 2) or not
// defined (no noise seen) shows "-".
QStringList Cells(const TSnrMeasurement::TChannelResult &Result, double Limit);
// "PASS", "FAIL" or "-" (not measured yet, or no noise seen).
QString Verdict(const TSnrMeasurement::TChannelResult &Result, double Limit);
// The limit as the user typed it: "5", "7.5".
QString LimitText(double Limit);
// Tab-separated lines with the titles first, for pasting into a spreadsheet.
QString ClipboardText(const std::vector<TSnrMeasurement::TChannelResult> &Results, double Limit);
// Comma-separated lines with the titles and the limit, CR LF line ends.
QByteArray Csv(const std::vector<TSnrMeasurement::TChannelResult> &Results, double Limit);
// The message-list line of one channel.
QString MessageLine(const TSnrMeasurement::TChannelResult &Result, double Limit);

} // namespace SnrReport
