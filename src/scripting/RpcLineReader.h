#pragma once
// Splits what a client sends into messages: one per line ("\n", a "\r" before it is
// dropped), empty lines skipped. A message longer than the limit, or an unfinished one
// that has already outgrown it, makes the reader fail for good.

#include <QByteArray>
#include <QList>

class TRpcLineReader {
public:
    explicit TRpcLineReader(qsizetype MaxMessage) : FMax(MaxMessage) {}

    // Takes the bytes received and returns the messages they complete. After an
    // overflow it returns nothing and TooLarge() stays true.
    QList<QByteArray> Feed(const QByteArray &Bytes);
    bool TooLarge() const { return FTooLarge; }
    // Bytes of an unfinished message held.
    qsizetype Pending() const { return FBuffer.size(); }

private:
    qsizetype FMax;
    QByteArray FBuffer;
    bool FTooLarge = false;
};
