/*
 * Implements the stream's start, stop and per-packet send. A Start call stores the register list
 * and packet length and resets the rolling counter. Each SendPacket call reads one packet's
 * registers from the chip, applies any pending fault flag, and hands each input report to the emit
 * callback.
 */
#include "sim/SimStream.h"

#include "sim/SimChip.h"

#include <algorithm>
#include <cstring>

void SimStream::StartNormal(const std::vector<uint8_t> &list)
{
    FList = list;
    FPacketLength = int(list.size());
    FLong = false;
    FActive = FPacketLength > 0;
    FCounter = 0;
}

void SimStream::StartLong(const std::vector<uint8_t> &list, int packetLength)
{
    FList = list;
    FPacketLength = packetLength;
    FLong = true;
    FActive = packetLength > 0;
    FCounter = 0;
}

void SimStream::Stop()
{
    FActive = false;
}

void SimStream::SendPacket(const SimChip &chip, uint8_t toolID, const Emit &emit)
{
    if (!FActive)
        return;
    // A non-zero entry reads that register, a zero entry the one after the previous.
    FPacket.resize(size_t(FPacketLength));
    // Starting at 0xFF makes a leading zero entry wrap to register 0x00, since uint8_t(0xFF + 1)
    // is 0.
    uint8_t reg = 0xFF;
    for (int k = 0; k < FPacketLength; ++k) {
        const uint8_t entry = k < int(FList.size()) ? FList[size_t(k)] : 0;
        reg = entry ? entry : uint8_t(reg + 1);
        FPacket[size_t(k)] = chip.ReadRegister(reg);
    }

    // A repeated counter reuses the previous packet's value and leaves FCounter where it is, so
    // the packet after it continues the normal sequence.
    uint8_t counter = FCounter;
    if (FRepeatNext) {
        FRepeatNext = false;
        counter = uint8_t(FCounter - 1);
    } else {
        FCounter = uint8_t(FCounter + 1);
    }
    ++FPacketsSent;
    if (FDropNext) {
        FDropNext = false;
        return;
    }
    // This rounds up: a 70-byte packet gives (70 + 31) / 32 = 3 reports, carrying 32, 32 and 6
    // bytes.
    const int reports = (FPacketLength + ChunkBytes - 1) / ChunkBytes;
    int toSend = reports;
    if (FCutNext && reports > 1) {
        FCutNext = false;
        toSend = 1;
    }
    for (int r = 0; r < toSend; ++r) {
        const int start = r * ChunkBytes;
        const int remaining = FPacketLength - start;
        const int chunk = std::min(remaining, ChunkBytes);
        FReport.fill(0);
        FReport[1] = uint8_t((toolID << 4) | 0x0F);
        FReport[2] = counter;
        // For that 70-byte normal packet, byte 3 reads 70, 38 and 6. A long packet gives 0, 1 and
        // 2.
        FReport[3] = uint8_t(FLong ? r : remaining);
        std::memcpy(&FReport[4], &FPacket[size_t(start)], size_t(chunk));
        if (emit)
            emit(FReport.data(), ReportLength);
    }
}
