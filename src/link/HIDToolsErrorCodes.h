#pragma once
// Tool error codes and their messages. Codes 0x0001..0x000F come from the host side of
// the link, 0x00FD..0x00FF are general tool errors, every other code is
// (command code << 8) + error number.

#include "link/LinkTypes.h"

#include <QString>
#include <span>

constexpr int ErrorTableSize = 151;

// The whole table: the filled entries first, then empty ones (code 0, no text).
std::span<const TErrorRecord, ErrorTableSize> ErrorTable();

// The message for a code; "Unknown error code" when the table has none.
QString ToolErrorText(uint16_t Code);
