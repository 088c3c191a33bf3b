#include "link/hid/QtDispatcher.h"

#include <QMetaObject>

namespace Hid {

QtDispatcher::QtDispatcher() = default;

void QtDispatcher::Post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&FTarget, std::move(fn), Qt::QueuedConnection);
}

} // namespace Hid
