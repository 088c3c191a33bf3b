#pragma once
// The tool's streaming engine: walks the stream list over the chip's registers and cuts
// each packet into input reports, normal (byte 3 = data bytes still to come, counting
// the report's own) or long (byte 3 = chunk number), with one rolling counter value per
// packet. Also carries the streaming faults.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class SimChip;

class SimStream {
public:
    static constexpr int ReportLength = 65;
    static constexpr int ChunkBytes = 32;
    using Emit = std::function<void(const uint8_t *report, int length)>;

    void StartNormal(const std::vector<uint8_t> &list);
    // Long streaming: packets of packetLength bytes read by the list (entries past the
    // list's end continue with the next register).
    void StartLong(const std::vector<uint8_t> &list, int packetLength);
    void Stop();
    bool Active() const { return FActive; }
    bool IsLong() const { return FLong; }
    int PacketLength() const { return FPacketLength; }
    uint8_t Counter() const { return FCounter; }
    uint32_t PacketsSent() const { return FPacketsSent; }

    // Read one packet from the chip and send its reports.
    void SendPacket(const SimChip &chip, uint8_t toolID, const Emit &emit);

    // Faults, each for the next packet: drop it whole (the counter still moves on, so the
    // gap shows); send it with the previous packet's counter; cut a packet of several
    // reports after its first report (waits for such a packet).
    void DropNextPacket() { FDropNext = true; }
    void RepeatNextCounter() { FRepeatNext = true; }
    void CutNextPacket() { FCutNext = true; }

private:
    bool FActive = false;
    bool FLong = false;
    int FPacketLength = 0;
    std::vector<uint8_t> FList;
    std::vector<uint8_t> FPacket;
    std::array<uint8_t, ReportLength> FReport{};
    uint8_t FCounter = 0;
    uint32_t FPacketsSent = 0;
    bool FDropNext = false;
    bool FRepeatNext = false;
    bool FCutNext = false;
};
