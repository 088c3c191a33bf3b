#pragma once
// Version texts are one leading character (the program writes "V") and four decimal
// numbers separated by dots, e.g. V1.0.2.18; they compare number by number from the left.

#include "update/UpdateRecord.h"

#include <QString>
#include <array>
#include <optional>

using TVersionNumbers = std::array<quint64, 4>;

// The four numbers, or nothing when Text does not follow the format.
std::optional<TVersionNumbers> ParseVersion(const QString &Text);

// Decides UpdateRequired, InstallOnly and NotAvailable of every installed record from its
// installed (C), offered (W) and downloaded (L) versions:
//  - C, W, L: W newer than C offers the update, install-only when L equals W as text or
//    is newer than W; W not newer: nothing.
//  - C, W: W newer offers a download.  - C, L: L newer offers install-only.
//  - anything else: nothing.
// A malformed version stops the decisions there: that record and all later ones keep
// their flags, so nothing is offered for them.
void CompareVersions(TUpdateRecords &Records);
