#pragma once
// Drives a SimTool with command reports built by hand, byte for byte as the program
// writes them, and keeps every input report the tool sends.

#include "sim/SimTool.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

using Report = std::array<uint8_t, SimTool::ReportLength>;

struct Reply {
    bool received = false;
    uint16_t result = 0; // 0, or the error code of an error reply
    Report bytes{};
    uint8_t Data(int i) const { return bytes[size_t(4 + i)]; }
};

// One input report together with the chip's registers at the moment it was sent.
struct StreamedReport {
    Report bytes{};
    std::array<uint8_t, 256> registers{};
};

class ToolDriver {
public:
    ToolDriver();

    SimTool tool;
    std::vector<Report> inputs;          // every input report, in order
    std::vector<StreamedReport> streamed; // the type 0xF ones, with register snapshots

    // One command: report ID 0, the next message ID, code, count byte, parameters.
    Reply Command(uint8_t code, uint8_t count, std::initializer_list<uint8_t> params = {});
    Reply Command(uint8_t code, uint8_t count, const std::vector<uint8_t> &params);

    // The setup the device class sends for a KVR731 on I2C, then power on.
    void SetupI2C(uint8_t address = 0x44);
    uint16_t PowerOn() { return Command(0x02, 0).result; }
    uint16_t PowerOff() { return Command(0x03, 0).result; }
    Reply I2CRead(uint8_t reg, uint8_t size) { return Command(0x12, 1, {reg, size}); }
    uint8_t ReadReg(uint8_t reg);
    uint16_t WriteRegs(std::initializer_list<uint8_t> bytes);
    // Long streaming of a list (length from the list).
    uint16_t StartLong(const std::vector<uint8_t> &list);
    // The packet data of streamed report i (bytes from 4 on).
    std::vector<uint8_t> StreamedData(size_t i, int length) const;
    void ClearInputs();
    uint8_t LastMessageID() const { return FMessageID; }

private:
    uint8_t FMessageID = 1;
};

// The register bytes a stream list names: a non-zero entry reads that register, a zero
// entry the one after the previous.
std::vector<uint8_t> ExpectedPacket(const std::vector<uint8_t> &list, const std::array<uint8_t, 256> &registers);
