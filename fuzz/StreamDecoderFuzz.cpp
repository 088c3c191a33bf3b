// The stream decoder: random packets of random sizes against a random stream setup
// (options, engineering addresses, extra bars, chip version, calibration and the
// start-up requests), every hook assigned as the main window assigns them.

#include "FuzzInput.h"
#include "stream/StreamDecoder.h"

#include <cstdlib>
#include <vector>

// The input is read from the front: a choice byte, an address count and that many address bytes, a
// bit that picks the setup, then flags, tool ID, rotation factor and a restart byte. Whatever
// remains is a list of operations, so a short input still builds a whole setup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    TStreamOptions options;
    const uint8_t choice = in.Byte();
    options.ProxTouch = choice & 0x01;
    options.CountSamples = choice & 0x02;
    options.LongTermAverages = choice & 0x04;
    const bool v11 = choice & 0x08;
    TEngineeringAddresses addresses;
    addresses.CH6Check = choice & 0x10;
    addresses.CH7Check = choice & 0x20;
    // The modulo gives 0 to Count inclusive, so either no address slot or all of them can be
    // filled.
    const int filled = in.Byte() % (TEngineeringAddresses::Count + 1);
    for (int i = 0; i < filled; ++i) {
        // Mostly hexadecimal addresses, sometimes any text.
        const uint8_t a = in.Byte();
        // Only bytes with both top bits set, 0xC0 to 0xFF, become a single character; all others
        // become hex text such as "41".
        addresses.Texts[static_cast<size_t>(i)] =
            (a & 0x80) && (a & 0x40) ? QString::fromLatin1(reinterpret_cast<const char *>(&a), 1)
                                     : QString::number(a, 16);
    }
    TStreamSetup setup;
    setup.SetupStreaming(options, addresses, v11);

    TPacketRequests requests;
    // Half the inputs give the decoder no setup at all, while the packet length below still comes
    // from the local setup.
    TStreamDecoder decoder(in.Bit() ? &setup : nullptr, &requests);
    const uint8_t flags = in.Byte();
    decoder.FKVR731_V11 = v11;
    decoder.EngineeringMode = flags & 0x01;
    decoder.CH6Check = addresses.CH6Check;
    decoder.CH7Check = addresses.CH7Check;
    decoder.WheelLockTicked = flags & 0x02;
    decoder.NotifyOnReset = flags & 0x04;
    decoder.UpdateAllAfterATI = flags & 0x08;
    decoder.FCalDone = flags & 0x10;
    requests.FReadDevice = flags & 0x20;
    requests.FLoadSettings = flags & 0x40;
    requests.FBlockDisplay = flags & 0x80;
    decoder.ToolID = in.Byte() & 0x0F;
    decoder.RotationCorrectionFactor = static_cast<int8_t>(in.Byte());
    const uint8_t more = in.Byte();
    requests.FStreamingRestart = more & 0x01;
    // Three bits, so the restart count runs from 0 to 7.
    requests.FStreamingRestartCount = (more >> 1) & 0x07;
    if (more & 0x10)
        decoder.ArmResetAck();

    bool captureOk = true;
    decoder.OnMessage = [](const char *, bool) {};
    decoder.OnWarningDialog = [](const char *) {};
    decoder.OnEngineeringValue = [](int index, uint8_t) {
        // Engineering indexes are checked against DebugCount, not Count.
        if (index < 0 || index >= TEngineeringAddresses::DebugCount)
            std::abort();
    };
    decoder.OnCalibrationCapture = [&captureOk] { return captureOk; };
    decoder.OnWheelLockEngaged = [] {};
    decoder.OnWheelLockIndicator = [](bool) {};
    decoder.OnWheelOutput = [] {};
    decoder.OnAckResetReported = [] {};
    // These hooks take bits from the same input, so how often the decoder calls them shifts which
    // bytes the later packets get.
    decoder.OnReadFromDevice = [&in] { return in.Bit(); };
    decoder.OnLoadSettings = [] {};
    decoder.OnResetChangeState = [] {};
    decoder.IsATIErrorPanelVisible = [&in] { return in.Bit(); };
    decoder.OnShowUpdatePanel = [] {};
    decoder.OnShowATIErrorPanel = [] {};
    decoder.OnAbortStreaming = [] {};
    decoder.OnClearGraphBackImage = [] {};
    decoder.OnStartWheelDemoTimer = [] {};
    decoder.OnCheckApplySettings = [] {};
    decoder.OnLogPacket = [] {};
    decoder.OnUpdateDisplay = [] {};

    while (!in.Empty()) {
        const uint8_t op = in.Byte();
        if (op == 0xFE) {
            decoder.ClearLiveValues();
            continue;
        }
        if (op == 0xFD) {
            decoder.ResetWheelFilter();
            continue;
        }
        // A set top bit makes the calibration capture for this packet fail.
        captureOk = !(op & 0x80);
        // Mostly packets of the setup's own length, sometimes any length.
        size_t length = (op & 0x40) ? (op & 0x3F) * 4 : static_cast<size_t>(setup.PacketLength());
        // Take cuts the length to what is left, so the last packet may be short.
        const uint8_t *bytes = in.Take(length);
        // Exactly the packet's bytes, so a read beyond them is seen.
        std::vector<uint8_t> packet(bytes, bytes + length);
        packet.shrink_to_fit();
        // An empty packet is passed as size 0 with a null pointer.
        decoder.HandlePacket(static_cast<uint16_t>(packet.size()), packet.empty() ? nullptr : packet.data());
    }
    return 0;
}
