#pragma once
// "Report Rates & Timings": REPORT_RATES_TIMINGS_0..4 and the RDY timeout (0xD3..0xD8).

#include "settings/SettingsFields.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class TPairedRow;

class TTimingPage : public QWidget {
    Q_OBJECT
public:
    explicit TTimingPage(QWidget *parent = nullptr);
    ~TTimingPage() override;

    void Fill(TTimFields &fields) const;
    void Show(const TTimFields &fields);

    // The "ProxCFG1" row is for engineering mode only.
    void SetEngineering(bool on);
    // "RDY Timeout Period" exists on a version 1.1 chip only.
    void SetV11(bool on);

    std::unique_ptr<TPairedRow> NormalRate;
    std::unique_ptr<TPairedRow> LowPowerRate;
    std::unique_ptr<TPairedRow> UltraLowPowerRate;
    std::unique_ptr<TPairedRow> ModeTime;
    std::unique_ptr<TPairedRow> ProxCfg1;
    std::unique_ptr<TPairedRow> RdyTimeout;
    QPushButton *ReadAllButton;

    // The timing check.
    std::function<void()> OnChange;
};
