#pragma once
// The maker's version list: text between "VSTART" and "VEND", items separated by "~".
// Item 0 is the number of records N, item 1 the number of items per record M (seven are
// read: registry name, display name, version, download address, description, MD5, one
// carried), then N records. This program's own record always comes first.
//
// A plain function over the downloaded text, so it can be fuzzed on its own.

#include "update/UpdateRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TVersionList {
    // Both counts were read. False means the list is unusable (no VSTART/VEND pair, a
    // count that is not a number) and the check falls back to this program's own record.
    bool Success = false;
    int RecordCount = 0;
    int RecordItemCount = 0;
    // RecordCount slots; all empty when the list names no "Tolvex_KVR731".
    TUpdateRecords Records;
};

// The items between the first "VSTART" and the first "VEND" after it, with every line
// feed removed; nothing when the pair is missing.
std::optional<QStringList> SplitVersionList(const QString &Text);

TVersionList ParseVersionList(const QByteArray &Body);

// What a check that failed leaves: one record for this program with no web fields, so
// an installer downloaded earlier can still be offered.
TUpdateRecords FallbackRecords();
