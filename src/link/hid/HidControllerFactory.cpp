/*
 * Picks the backend from the environment: a non-empty KVR731_HID_SOCKET makes a SocketController
 * on that path, otherwise a HidapiController is made.
 */
#include "link/hid/HidControllerFactory.h"

#include "link/hid/HidapiController.h"
#include "link/hid/SocketController.h"

#include <QString>
#include <QtGlobal>

namespace Hid {

std::unique_ptr<IHidController> CreateHidController(IDispatcher &dispatcher)
{
    const QString socketPath = qEnvironmentVariable("KVR731_HID_SOCKET");
    if (!socketPath.isEmpty())
        return std::make_unique<SocketController>(dispatcher, socketPath);
    return std::make_unique<HidapiController>(dispatcher);
}

} // namespace Hid
