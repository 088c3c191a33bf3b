#include "core/WholeFile.h"

#include <QSaveFile>

namespace WholeFile {

bool Save(const QString &Path, const QByteArray &Data, QString *Error)
{
    QSaveFile file(Path);
    // QSaveFile's commit does not look at the flush it makes on closing: bytes that do not
    // fit on a full disk would be lost and the cut file put in place. Flush first.
    if (file.open(QIODevice::WriteOnly) && file.write(Data) == Data.size() && file.flush() && file.commit())
        return true;
    if (Error)
        *Error = file.errorString();
    file.cancelWriting();
    return false;
}

} // namespace WholeFile
