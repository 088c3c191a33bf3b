#pragma once
// The sensor chip of this program as the settings window sees it: the tool setup as
// properties with the choices the window offers, copied into the base setup at once.

#include "link/TolvexTVX517.h"

#include <QString>

class TKVR562Device : public TTVX517Class {
    Q_OBJECT
public:
    explicit TKVR562Device(QObject *owner = nullptr);

    QString Version() const { return FVersion; }

    // Copies every property into the base setup, then runs the base sequence.
    uint16_t SetupCT() override;
    uint16_t SetupCT(double &SelectedAdjustableVoltage) override;
    // The chip's version registers 0xB6 (high byte) and 0xB7 (low byte).
    uint16_t GetVersion(uint16_t &ICVersion);
    using TTVX517Class::StartStreaming;
    // Streams the chip's default list of register bytes.
    uint16_t StartStreaming();

    TKVRDUTVoltage DUTVoltage() const { return F562DUTVoltage; }
    void SetDUTVoltage(TKVRDUTVoltage v);
    double AdjustableDUTVoltage() const { return F562AdjustableVoltage; }
    // Values above 5.5 V are stored as 5.5 V.
    void SetAdjustableDUTVoltage(double v);
    TCommsSpeed CommsSpeed() const { return F562CommsSpeed; }
    void SetCommsSpeed(TCommsSpeed v);
    TVoltageFollow LSVoltage() const { return F562LSVoltage; }
    void SetLSVoltage(TVoltageFollow v);
    TKVR562CommsType CommsType() const { return F562CommsType; }
    void SetCommsType(TKVR562CommsType v);
    TI2CType I2CType() const { return F562I2CType; }
    void SetI2CType(TI2CType v);
    TPullUpResistors I2CPullUpResistors() const { return F562PullUpResistors; }
    void SetI2CPullUpResistors(TPullUpResistors v);
    TReadyPin I2CReadyPin() const { return F562ReadyPin; }
    void SetI2CReadyPin(TReadyPin v);
    TI2CStopCommand I2CStopCommand() const { return F562StopCommand; }
    void SetI2CStopCommand(TI2CStopCommand v);
    TI2CPolling I2CPolling() const { return F562Polling; }
    void SetI2CPolling(TI2CPolling v);
    // Two upper-case hexadecimal digits.
    QString I2CAddress() const;
    // Hexadecimal text; 0x80 and above become 0x7F, text that is not hexadecimal 0.
    void SetI2CAddress(const QString &text);

private:
    void CopyToBase();

    QString FVersion = QStringLiteral("2.1.2.265");
    TKVRDUTVoltage F562DUTVoltage = TKVRDUTVoltage::v5V;
    double F562AdjustableVoltage = 5.0;
    TPullUpResistors F562PullUpResistors = TPullUpResistors::prConnected;
    TVoltageFollow F562LSVoltage = TVoltageFollow::vfVDDHI;
    TKVR562CommsType F562CommsType = TKVR562CommsType::c562_SPI;
    TCommsSpeed F562CommsSpeed = TCommsSpeed::csFast;
    TReadyPin F562ReadyPin = TReadyPin::rpPin10;
    TI2CType F562I2CType = TI2CType::RDY_ActiveHigh;
    TI2CStopCommand F562StopCommand = TI2CStopCommand::scUseStop;
    TI2CPolling F562Polling = TI2CPolling::ipNoPolling;
    uint8_t F562I2CAddress = 0x20;
};
