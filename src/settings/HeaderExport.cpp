/*
 * Produces the KVR731 header as text. A Lines accumulator ends each added line with CR LF and
 * formats the defines and tables. Text adds the sections in memory-map order, with the Hall block
 * 16 or 11 defines long depending on V11, and adds the calibration tables only when WithTables is
 * set. ActiveChannels and HallAtiSettings compute values that go into the header.
 */
#include "settings/HeaderExport.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char *kCrLf = "\r\n";

// Gives at least two upper-case digits, and more when needed: 10 gives "0x0A" and 1023 gives
// "0x3FF". The 16-byte buffer holds "0x" plus the eight digits a negative value takes after the
// unsigned cast.
std::string Hex(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", unsigned(value));
    return buffer;
}

class Lines {
public:
    void Add(const std::string &line) { FText += line + kCrLf; }
    void Define(const std::string &name, int tabs, int32_t value) { Add("#define " + name + std::string(size_t(tabs), '\t') + Hex(value)); }
    void Table(const char *name, const THallAtiTable &table)
    {
        std::string line = std::string("const static uint8_t ") + name + "[] = {";
        for (size_t i = 0; i < table.size(); ++i)
            line += (i ? "," : "") + Hex(table[i]);
        Add(line + "};");
    }
    QByteArray Bytes() const { return QByteArray::fromStdString(FText); }

private:
    std::string FText;
};

} // namespace

namespace HeaderExport {

uint8_t ActiveChannels(const std::array<bool, 6> &Channels)
{
    // Starts with all six channel bits set and clears one bit per unticked box: with boxes 1 and 4
    // unticked, 0x3F & ~0x02 & ~0x10 = 0x2D.
    uint8_t value = 0x3F;
    for (size_t n = 0; n < Channels.size(); ++n)
        if (!Channels[n])
            value = uint8_t(value & ~(1u << n));
    return value;
}

THallAtiTable HallAtiSettings(const THallAtiTable &Targets, int AtiBaseIndex)
{
    THallAtiTable table{};
    for (size_t i = 0; i < Targets.size(); ++i)
        // nearbyint rounds in the default mode, to nearest with ties to even.
        table[i] = int32_t(std::nearbyint(Targets[i] / 32.0 + 64.0 * AtiBaseIndex));
    return table;
}

QByteArray Text(const THeaderExportInputs &in)
{
    Lines out;
    // The opening comment is one text whose inner line breaks are single LFs.
    out.Add("/*\n"
            "* This file contains all the necessary settings for the KVR731 and this file can\n"
            "* be changed from the GUI or edited here\n"
            "* File:   KVR731_init.h\n"
            "* Author: Tolvex\n"
            "*/");
    out.Add("");
    out.Add("#ifndef KVR731_INIT_H");
    out.Add("#define KVR731_INIT_H");
    out.Add("");
    out.Add("#include <stdint.h>");
    out.Add("");
    out.Add("/* Change the Prox Sensor Settings */");
    out.Add("/* Memory Map Position 0x40 - 0x49 */");
    for (size_t n = 0; n < in.PxsSetup.size(); ++n)
        out.Define("PXS_SETTINGS_" + std::to_string(n), 6, in.PxsSetup[n]);
    out.Add("");
    out.Add("/* Change the Prox UI Settings */");
    out.Add("/* Memory Map Position 0x50 - 0x54 */");
    for (size_t n = 0; n < in.PxsUI.size(); ++n)
        out.Define("PXS_UI_SETTINGS_" + std::to_string(n), 5, in.PxsUI[n]);
    out.Add("");
    out.Add("/* Change the HALL Sensor Settings */");
    out.Add(in.V11 ? "/* Memory Map Position 0x70 - 0x7F */" : "/* Memory Map Position 0x70 - 0x7A */");
    // Hall always holds 16 values; a chip without V11 gets only the first 11.
    const size_t hallCount = in.V11 ? 16 : 11;
    for (size_t n = 0; n < hallCount; ++n)
        out.Define("HALL_SETTINGS_" + std::to_string(n), n < 10 ? 6 : 5, in.Hall[n]);
    out.Add("");
    out.Add("/* Change the Device & PMU Settings */");
    out.Add("/* Memory Map Position 0xD0 - 0xD7 */");
    out.Define("SYSTEM_SETTINGS", 6, in.SystemSettings);
    out.Define("ACTIVE_CHS", 7, ActiveChannels(in.Channels));
    out.Define("PMU_SETTINGS", 6, in.PmuSettings);
    for (size_t n = 0; n < in.Timings.size(); ++n)
        out.Define("REPORT_RATES_TIMINGS_" + std::to_string(n), 4, in.Timings[n]);
    out.Add("");
    if (in.WithTables) {
        out.Add("/* Hall Wheel Calibration Table Values */");
        out.Table("CH2_3_HALL_ATI_SETTINGS", in.Ch23Table);
        out.Add("");
        out.Table("CH4_5_HALL_ATI_SETTINGS", in.Ch45Table);
        out.Add("");
    }
    out.Add("#endif\t/* KVR731_INIT_H */");
    return out.Bytes();
}

} // namespace HeaderExport
