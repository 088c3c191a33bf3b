#pragma once
// "Data Logging": the columns and rate of the data log and its start button.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TNumberEdit;

class TDataLogPage : public QWidget {
    Q_OBJECT
public:
    explicit TDataLogPage(QWidget *parent = nullptr);

    // The filtered wheel and wheel interval columns exist on a version 1.1 chip only;
    // hiding them also unticks them.
    void SetV11(bool on);

    QComboBox *LogCombo;
    TNumberEdit *SampleRateSpin;
    QPushButton *LogDataButton;
    std::array<QCheckBox *, 6> LogCountChecks;  // LogCh0Check .. LogCh5Check
    std::array<QCheckBox *, 2> LogLTAChecks;
    std::array<QCheckBox *, 2> LogDTChecks;
    std::array<QCheckBox *, 2> LogPChecks;
    std::array<QCheckBox *, 2> LogTChecks;
    QCheckBox *LogWheelCheck;
    QCheckBox *LogRotCorCheck;
    QCheckBox *LogFilWheelCheck;
    QCheckBox *LogWheelIntervalCheck;
    QLabel *LogFilWheelLabel;
    QLabel *LogWheelIntervalLabel;
};
