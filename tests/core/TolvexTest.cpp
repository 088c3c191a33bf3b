/*
 * Table-driven tests fix the exact results of the Tolvex text, number and bit helpers, and of
 * reading the program's version marker out of a file. Each table pairs an input with the expected
 * output, and the input is streamed after the expectation so a failure names its case.
 */
#include "core/Tolvex.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Tolvex;

TEST(SplitAtChar, KeepsEmptyPieces)
{
    // Every separator yields a piece on each side of it, so "" gives one empty piece, "," gives
    // two and ",,x" gives three.
    struct Case { const char *text; QStringList pieces; };
    const Case cases[] = {
        {"a,b,", {"a", "b", ""}},
        {"", {""}},
        {",", {"", ""}},
        {"abc", {"abc"}},
        {",,x", {"", "", "x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitAtChar(QString::fromLatin1(c.text), ','), c.pieces) << c.text;
}

TEST(IntegerPower, Cases)
{
    struct Case { int32_t base, exp, result; };
    // A negative exponent gives 1 (7^-3 is 1), 0^0 is 1, and results wrap in 32 bits: 2^31 lands
    // on INT32_MIN and 2^32 on 0.
    const Case cases[] = {
        {2, 10, 1024}, {10, 0, 1}, {7, -3, 1}, {-2, 3, -8}, {0, 5, 0}, {0, 0, 1}, {2, 31, INT32_MIN}, {2, 32, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntegerPower(c.base, c.exp), c.result) << c.base << "^" << c.exp;
}

TEST(HexTextToInt, ReadsHexDigitsWithoutPrefix)
{
    struct Case { const char *text; int32_t value; };
    // Case does not matter, eight digits are read as a 32-bit two's complement value so "FFFFFFFF"
    // is -1, and spaces around the digits are accepted.
    const Case cases[] = {
        {"0", 0}, {"FF", 255}, {"ff", 255}, {"1a2B", 0x1A2B}, {"7FFFFFFF", INT32_MAX}, {"FFFFFFFF", -1}, {" 44 ", 0x44},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexTextToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(HexTextToInt, RejectsNonHexText)
{
    // Empty or blank text, a "0x" or "$" prefix, a space between digits, a sign, a non-hex digit
    // and nine digits (more than 32 bits) each throw EConvertError.
    for (const char *bad : {"", "0x10", "$10", "G1", "12 34", "-1", "123456789", "  "})
        EXPECT_THROW(HexTextToInt(QString::fromLatin1(bad)), EConvertError) << '"' << bad << '"';
}

TEST(IntToBinText, Cases)
{
    struct Case { int32_t value; int digits; const char *text; };
    // The text is padded with leading zeros to the given width, and a negative value gives all
    // zeros rather than its two's complement bits.
    const Case cases[] = {
        {5, 8, "00000101"}, {0, 4, "0000"}, {-1, 6, "000000"}, {255, 8, "11111111"}, {1, 1, "1"}, {0x80, 8, "10000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntToBinText(c.value, c.digits), QString::fromLatin1(c.text)) << c.value;
}

TEST(IntToHex, UpperCaseWithAtLeastTheDigits)
{
    // The digit count is a minimum width: 0x0B is padded to "0B", while 0x1AB keeps all three
    // digits.
    EXPECT_EQ(IntToHex(0x4C, 2), QStringLiteral("4C"));
    EXPECT_EQ(IntToHex(0x0B, 2), QStringLiteral("0B"));
    EXPECT_EQ(IntToHex(0x1AB, 2), QStringLiteral("1AB"));
}

TEST(Bits, IncludeBitAndWithBitSet)
{
    // IncludeBit sets the bit in place, and setting a bit that is already set changes nothing.
    // WithBitSet returns a new value instead.
    uint8_t b = 0x01;
    IncludeBit(b, 7);
    EXPECT_EQ(b, 0x81);
    IncludeBit(b, 0);
    EXPECT_EQ(b, 0x81);
    EXPECT_EQ(WithBitSet(0x00, 3), 0x08);
    EXPECT_EQ(WithBitSet(0xF0, 0), 0xF1);
    // Bits outside the byte leave it alone instead of shifting into undefined behaviour.
    EXPECT_EQ(WithBitSet(0x10, 8), 0x10);
    EXPECT_EQ(WithBitSet(0x10, -1), 0x10);
}

TEST(FileVersionText, ReadsOurMarkerAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char *name, const QByteArray &data) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    // The marker sits after 100 filler bytes and is ended by a NUL, so the trailing "tail" must
    // not become part of the version text.
    const QByteArray marker(ProgramVersionMarker());
    EXPECT_EQ(FileVersionText(write("prog", QByteArray(100, 'x') + marker + QByteArray(1, '\0') + "tail")),
              ProgramVersionText());
    EXPECT_EQ(FileVersionText(write("plain", "no version here")), QString());
    // Text after the marker that is not a dotted number gives an empty result, just as a missing
    // file or an empty path does.
    EXPECT_EQ(FileVersionText(write("broken", "KVR731-FILEVERSION:1.2.x")), QString());
    EXPECT_EQ(FileVersionText(dir.filePath("missing")), QString());
    EXPECT_EQ(FileVersionText(QString()), QString());
    // The program's version text has four dot-separated parts.
    EXPECT_EQ(ProgramVersionText().count('.'), 3);
}
