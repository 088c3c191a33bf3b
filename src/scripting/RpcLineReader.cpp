/*
 * Feed joins the unfinished tail kept in FBuffer to the next chunk and returns the complete lines.
 * Once FTooLarge is set, later calls return and store nothing.
 */
#include "scripting/RpcLineReader.h"

QList<QByteArray> TRpcLineReader::Feed(const QByteArray &Bytes)
{
    QList<QByteArray> lines;
    if (FTooLarge)
        return lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = Bytes.indexOf('\n', start);
        if (end < 0)
            break;
        // The limit counts the bytes before the "\n", "\r" included: with FMax 4, "abcd\n" passes
        // and "abcde\n" fails. Lines completed earlier in the same chunk are still returned.
        if (FBuffer.size() + (end - start) > FMax) {
            FTooLarge = true;
            FBuffer.clear();
            return lines;
        }
        QByteArray line = FBuffer + Bytes.mid(start, end - start);
        FBuffer.clear();
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(std::move(line));
        start = end + 1;
    }
    // A tail already over the limit fails now, without waiting for its newline.
    if (FBuffer.size() + (Bytes.size() - start) > FMax) {
        FTooLarge = true;
        FBuffer.clear();
        return lines;
    }
    FBuffer.append(Bytes.constData() + start, Bytes.size() - start);
    return lines;
}
