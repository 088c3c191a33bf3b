#pragma once
// Which download addresses an installer may come from. An installer is made executable
// and run, so it only comes over https; plain http is left for this machine's own
// loopback address (tests, a private mirror here), where nobody else sits on the way.

#include <QString>
#include <QUrl>

namespace DownloadAddress {

// An https address, or an http address whose host is a loopback address.
bool Allowed(const QUrl &Link);
// "Download refused: <link> is not an https address", or empty when Link is allowed.
QString Refusal(const QString &Link);

} // namespace DownloadAddress
