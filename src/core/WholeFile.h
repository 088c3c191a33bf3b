#pragma once
// Writing a whole file so that it is afterwards either the old file or the new one, never
// cut or empty: the bytes go to a temporary file beside it, which replaces the old file
// only once everything reached the disk.

#include <QByteArray>
#include <QString>

namespace WholeFile {

// False, with the reason in Error (when given), if the file could not be written; the old
// file is then untouched.
bool Save(const QString &Path, const QByteArray &Data, QString *Error = nullptr);

} // namespace WholeFile
