#pragma once
// What the About box says about the program and its maker.

#include <QString>

namespace AboutTexts {

inline const QString WebAddress = QStringLiteral("https://www.tolvex-sensors.com");
inline const QString LegalNotice = QStringLiteral("\u00A9 2026 Tolvex Sensors Ltd. All rights reserved.");

// "KVR731 GUI", the version and the legal notice, one per line.
inline QString InfoText(const QString &appVersion)
{
    return QStringLiteral("KVR731 GUI") + QLatin1Char('\n') + QStringLiteral("Version ") + appVersion + QLatin1Char('\n') + LegalNotice;
}

} // namespace AboutTexts
