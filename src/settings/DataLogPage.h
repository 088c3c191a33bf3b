#pragma once
// "Data Logging": the columns and rate of the data log and its start button.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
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
    // The rate field and its label are live only in "Log Every (X Samples)".
    void LogComboChange();
    // While a log runs its choices are fixed: the rate, the eighteen boxes and the
    // column labels are off; unlocking brings them back.
    void SetLocked(bool locked);
    // The running log: its file, the time it has run and the lines written so far. The
    // group shows from the first log on and keeps the last log's figures after it stops.
    void ShowLogStatus(const QString &file, qint64 seconds, qint64 lines);
    // 3725 seconds read "1:02:05".
    static QString DurationText(qint64 seconds);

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
    QLabel *SampleRateLabel;              // "X Samples :"
    QGroupBox *LogStatusGroup;            // "Log"
    QLabel *LogFileLabel;
    QLabel *LogTimeLabel;
    QLabel *LogLinesLabel;
    std::array<QLabel *, 6> LogChLabels;  // LogCh0Label .. LogCh5Label
};
