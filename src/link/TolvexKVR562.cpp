/*
 * Keeps the sensor chip's settings in its own fields and mirrors each one into the inherited setup
 * fields, so the base class's SetupCT and streaming work with them. Every setter writes both
 * copies, and CopyToBase reapplies all of them at construction and before each SetupCT, so a value
 * changed directly in a base field is overwritten then. The class also reads the chip's two
 * version registers and starts streaming with a fixed 32-byte list.
 */
#include "link/TolvexKVR562.h"

#include "core/Tolvex.h"

TKVR562Device::TKVR562Device(QObject *owner) : TTVX517Class(owner)
{
    // Pushes the defaults into the base fields so they match before any setup.
    CopyToBase();
}

void TKVR562Device::CopyToBase()
{
    SetDUTVoltage(F562DUTVoltage);
    SetAdjustableDUTVoltage(F562AdjustableVoltage);
    SetCommsSpeed(F562CommsSpeed);
    SetLSVoltage(F562LSVoltage);
    SetCommsType(F562CommsType);
    SetI2CType(F562I2CType);
    SetI2CPullUpResistors(F562PullUpResistors);
    SetI2CReadyPin(F562ReadyPin);
    SetI2CStopCommand(F562StopCommand);
    SetI2CPolling(F562Polling);
    // Copied straight into the base field, since no setter takes a number.
    FI2CAddress = F562I2CAddress;
}

uint16_t TKVR562Device::SetupCT()
{
    CopyToBase();
    return TTVX517Class::SetupCT();
}

uint16_t TKVR562Device::SetupCT(double &SelectedAdjustableVoltage)
{
    CopyToBase();
    return TTVX517Class::SetupCT(SelectedAdjustableVoltage);
}

uint16_t TKVR562Device::GetVersion(uint16_t &ICVersion)
{
    uint8_t high = 0;
    uint8_t low = 0;
    uint16_t res = ReadReg(0xB6, high);
    if (res == 0)
        res = ReadReg(0xB7, low);
    // Combined even after a failed read, whose byte stays 0; 0x02 and 0x11 give 0x0211.
    ICVersion = static_cast<uint16_t>(high * 256 + low);
    return res;
}

uint16_t TKVR562Device::StartStreaming()
{
    TTvxByteArray list{};
    list[0] = 0x01;
    // Byte 0 is 0x01, bytes 1 to 28 are 0xFE, then 0xFF, 0x00, 0xFE: 32 bytes in all, one report.
    for (int i = 1; i <= 28; ++i)
        list[static_cast<size_t>(i)] = 0xFE;
    list[29] = 0xFF;
    list[30] = 0x00;
    list[31] = 0xFE;
    return TTVX517Class::StartStreaming(32, list);
}

void TKVR562Device::SetDUTVoltage(TKVRDUTVoltage v)
{
    F562DUTVoltage = v;
    switch (v) {
    case TKVRDUTVoltage::v3_3V:
        FDUTVoltage = TDUTVoltage::dv3_3V;
        FUseAdjust = false;
        break;
    case TKVRDUTVoltage::v5V:
        FDUTVoltage = TDUTVoltage::dv5V;
        FUseAdjust = false;
        break;
    // FDUTVoltage keeps its previous value; FUseAdjust makes the stored adjustable voltage the one
    // in use.
    case TKVRDUTVoltage::vAdjustable:
        FAdjustableVoltage = F562AdjustableVoltage;
        FUseAdjust = true;
        break;
    }
}

void TKVR562Device::SetAdjustableDUTVoltage(double v)
{
    // Only the upper bound is enforced; low values are stored as given.
    F562AdjustableVoltage = v > 5.5 ? 5.5 : v;
    FAdjustableVoltage = F562AdjustableVoltage;
}

void TKVR562Device::SetCommsSpeed(TCommsSpeed v) { F562CommsSpeed = v; FCommsSpeed = v; }
void TKVR562Device::SetLSVoltage(TVoltageFollow v) { F562LSVoltage = v; FLSVoltage = v; }
void TKVR562Device::SetCommsType(TKVR562CommsType v) { F562CommsType = v; FCommsType = ToCommsType(v); }
void TKVR562Device::SetI2CType(TI2CType v) { F562I2CType = v; FI2CType = v; }
void TKVR562Device::SetI2CPullUpResistors(TPullUpResistors v) { F562PullUpResistors = v; FPullUpResistors = v; }
void TKVR562Device::SetI2CReadyPin(TReadyPin v) { F562ReadyPin = v; FReadyPin = v; }
void TKVR562Device::SetI2CStopCommand(TI2CStopCommand v) { F562StopCommand = v; FStopCommand = v; }
void TKVR562Device::SetI2CPolling(TI2CPolling v) { F562Polling = v; FPolling = v; }

QString TKVR562Device::I2CAddress() const
{
    // Zero-padded to two digits: 0x20 gives "20" and 0x7 gives "07".
    return QStringLiteral("%1").arg(F562I2CAddress, 2, 16, QLatin1Char('0')).toUpper();
}

void TKVR562Device::SetI2CAddress(const QString &text)
{
    int32_t value = 0;
    try {
        // A conversion error is caught below, and 0 is stored.
        value = Tolvex::HexTextToInt(text);
        // Negative here means more than 31 bits of hexadecimal: far above a 7-bit address.
        if (value < 0 || value >= 0x80)
            value = 0x7F;
    } catch (const Tolvex::EConvertError &) {
        value = 0;
    }
    F562I2CAddress = static_cast<uint8_t>(value);
    FI2CAddress = F562I2CAddress;
}
