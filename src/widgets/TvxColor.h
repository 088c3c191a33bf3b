#pragma once
// Colours stored as 0x00BBGGRR (low byte red), the order the window layouts and saved
// settings use, turned into QColor.

#include <QColor>
#include <cstdint>

inline QColor TvxColor(uint32_t BBGGRR)
{
    return QColor(int(BBGGRR & 0xFF), int((BBGGRR >> 8) & 0xFF), int((BBGGRR >> 16) & 0xFF));
}
