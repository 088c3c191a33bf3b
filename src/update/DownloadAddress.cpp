/*
 * Checks a download link's scheme and host, and builds the refusal text shown for any link that
 * fails the check.
 */
#include "update/DownloadAddress.h"

#include <QHostAddress>

namespace DownloadAddress {

bool Allowed(const QUrl &Link)
{
    if (!Link.isValid() || Link.host().isEmpty())
        return false;
    const QString scheme = Link.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Only an address written as such: a name could lead anywhere.
    const QHostAddress host(Link.host());
    return !host.isNull() && host.isLoopback();
}

QString Refusal(const QString &Link)
{
    if (Allowed(QUrl(Link)))
        return {};
    return QStringLiteral("Download refused: ") + Link + QStringLiteral(" is not an https address");
}

} // namespace DownloadAddress
