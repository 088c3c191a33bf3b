/*
 * Drives the simulated tool as a host would: each command becomes an output report with a fresh
 * message ID, handed straight to HandleOutputReport, and every report the tool sends is stored
 * through OnInputReport. A command's reply is found among the reports that arrived during that
 * call by its message ID, so late replies only show up in inputs. Streamed reports are also kept
 * with a snapshot of all 256 chip registers taken on arrival, which ExpectedPacket turns into the
 * data a register list should stream.
 */
#include "sim/ToolDriver.h"

ToolDriver::ToolDriver()
{
    tool.OnInputReport = [this](const uint8_t *report, int length) {
        Report r{};
        // Reports longer than SimTool::ReportLength are cut, shorter ones padded with zeros.
        std::copy(report, report + std::min<int>(length, SimTool::ReportLength), r.begin());
        inputs.push_back(r);
        // Low nibble 0x0F of byte 1 marks streamed data.
        if ((r[1] & 0x0F) == 0x0F) {
            StreamedReport s;
            s.bytes = r;
            for (int reg = 0; reg < 256; ++reg)
                s.registers[size_t(reg)] = tool.Chip().ReadRegister(uint8_t(reg));
            streamed.push_back(s);
        }
    };
}

Reply ToolDriver::Command(uint8_t code, uint8_t count, std::initializer_list<uint8_t> params)
{
    return Command(code, count, std::vector<uint8_t>(params));
}

Reply ToolDriver::Command(uint8_t code, uint8_t count, const std::vector<uint8_t> &params)
{
    // IDs cycle 1..254, never 0 or 255: after 254 comes 1.
    FMessageID = FMessageID == 254 ? 1 : uint8_t(FMessageID + 1);
    Report out{};
    out[0] = 0;
    out[1] = FMessageID;
    out[2] = code;
    out[3] = count;
    // The count byte is sent as given, whatever the size of params, and parameters past the report
    // end are dropped.
    for (size_t i = 0; i < params.size() && i + 4 < out.size(); ++i)
        out[i + 4] = params[i];
    const size_t before = inputs.size();
    tool.HandleOutputReport(out.data(), int(out.size()));
    Reply reply;
    for (size_t i = before; i < inputs.size(); ++i) {
        const Report &r = inputs[i];
        // Streamed reports are skipped; if several replies match, the last wins, and result stays
        // at its default unless the reply is of type 0x0E.
        if ((r[1] & 0x0F) != 0x0F && r[2] == FMessageID) {
            reply.received = true;
            reply.bytes = r;
            if ((r[1] & 0x0F) == 0x0E)
                reply.result = uint16_t((r[4] << 8) | r[5]);
        }
    }
    return reply;
}

void ToolDriver::SetupI2C(uint8_t address)
{
    Command(0x01, 2, {0, 3});              // IC type it506
    Command(0x07, 1, {1});                 // 3.3 V
    Command(0x06, 1, {2});                 // level shifters follow VDDHI
    Command(0x05, 2, {4, 1});              // I2C, fast
    Command(0x0F, 6, {3, 1, address, 3, 2, 1}); // RDY active low, no pull-ups, pin 10, stop, no polling
}

uint8_t ToolDriver::ReadReg(uint8_t reg)
{
    const Reply r = I2CRead(reg, 1);
    // A failed read returns 0, the same as a register holding 0.
    return r.result == 0 ? r.Data(0) : 0;
}

uint16_t ToolDriver::WriteRegs(std::initializer_list<uint8_t> bytes)
{
    return Command(0x0B, uint8_t(bytes.size()), bytes).result;
}

uint16_t ToolDriver::StartLong(const std::vector<uint8_t> &list)
{
    const int length = int(list.size());
    // The length goes big-endian: 70 becomes {0, 70}; then chunks of up to 32 bytes are numbered
    // 0, 1, 2, and the first non-zero result ends the upload.
    if (const uint16_t e = Command(0x14, 2, {uint8_t(length >> 8), uint8_t(length & 0xFF)}).result)
        return e;
    for (int start = 0, n = 0; start < length; start += 32, ++n) {
        const std::vector<uint8_t> chunk(list.begin() + start, list.begin() + std::min(length, start + 32));
        if (const uint16_t e = Command(0x15, uint8_t(n), chunk).result)
            return e;
    }
    return 0;
}

std::vector<uint8_t> ToolDriver::StreamedData(size_t i, int length) const
{
    const Report &r = streamed.at(i).bytes;
    return std::vector<uint8_t>(r.begin() + 4, r.begin() + 4 + length);
}

void ToolDriver::ClearInputs()
{
    inputs.clear();
    streamed.clear();
}

std::vector<uint8_t> ExpectedPacket(const std::vector<uint8_t> &list, const std::array<uint8_t, 256> &registers)
{
    std::vector<uint8_t> out;
    uint8_t reg = 0xFF;
    for (uint8_t entry : list) {
        // A zero entry takes the register after the previous one; reg starts at 0xFF so a leading
        // zero wraps to 0x00, and {0x10, 0, 0} reads 0x10, 0x11, 0x12.
        reg = entry ? entry : uint8_t(reg + 1);
        out.push_back(registers[reg]);
    }
    return out;
}
