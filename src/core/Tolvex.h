#pragma once
// Small text and bit helpers shared by the whole program.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

namespace Tolvex {

// Raised when text cannot be read as a number; callers catch it and report.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The four-number version "a.b.c.d" of a program file; empty when it carries none.
// Our own programs carry their version as a marker (see ProgramVersionMarker); the
// running program answers from the version it was built with.
QString FileVersionText(const QString &filePath);

// The version this program was built with, "a.b.c.d".
QString ProgramVersionText();

// The marker that FileVersionText looks for inside a program file.
const char *ProgramVersionMarker();

// The current user's local application-data folder (~/.local/share normally).
QString LocalAppDataPath();

// The pieces between delimiters; empty pieces are kept, empty text gives one piece.
QStringList SplitAtChar(const QString &text, QChar delimiter);

// base multiplied by itself exponent times; 1 for exponent <= 0. Wraps like 32-bit arithmetic.
int32_t IntegerPower(int32_t base, int32_t exponent);

// Hexadecimal digits without prefix; anything else raises EConvertError.
int32_t HexTextToInt(const QString &text);

// Upper-case hexadecimal with at least digits digits, as register values are shown.
QString IntToHex(uint32_t value, int digits);

// digits characters, bit k at position digits-1-k; a negative value gives all '0'.
QString IntToBinText(int32_t value, int digits);

void IncludeBit(uint8_t &value, int bit);
uint8_t WithBitSet(uint8_t value, int bit);

} // namespace Tolvex
