#pragma once
// The controller the program uses for tools: the tool socket when KVR731_HID_SOCKET names
// one, otherwise hidapi.

#include "link/hid/HidBackend.h"

#include <memory>

namespace Hid {

std::unique_ptr<IHidController> CreateHidController(IDispatcher &dispatcher);

} // namespace Hid
