#pragma once
// "Setup": the streaming selection, the configuration tool's connection settings, the
// bar graph range and the settings-file group.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNumberEdit;
class TTvxRadioGroup;

// The nine connection and display settings tracked for change, by index.
using TSetupCheckStates = std::array<int32_t, 9>;

class TSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit TSetupPage(QWidget *parent = nullptr);

    // The streaming option byte: bit 1 "Prox && Touch", bit 2 "Count Samples",
    // bit 3 "Long Term Averages (LTA)".
    uint16_t StreamingOptions() const;
    void SetStreamingOptions(uint16_t options);

    TSetupCheckStates CheckStates() const;
    void SetCheckStates(const TSetupCheckStates &states);

    // A streaming option box was clicked.
    std::function<void()> OnStreamChange;
    // A connection or display setting changed.
    std::function<void()> OnSetupChange;

    QCheckBox *ProxTouchCheck;
    QCheckBox *CountSamplesCheck;
    QCheckBox *LtaCheck;
    QComboBox *VoltageCombo;
    QComboBox *CommsTypeCombo;
    QComboBox *CommsSpeedCombo;
    QLabel *PollingSpeedLabel;
    TNumberEdit *PollingSpeedEdit;
    TTvxRadioGroup *PullUpRadio;
    QCheckBox *LoadDefaultCheck;
    QGroupBox *DisplayGroup;
    QCheckBox *BaselineViewCheck;
    TNumberEdit *YMinEdit;
    TNumberEdit *YMaxEdit;
    TNumberEdit *YIncEdit;
    QLabel *BarGraphMessageLabel;
    QComboBox *SettingsFileCombo;
    QPushButton *SettingsFileButton;
    QPushButton *LoadSettingsButton;
    QPushButton *SaveSettingsButton;
    QPushButton *ClearRecentButton;
    QCheckBox *LoadSettingsCheck;
    QLineEdit *SettingsFileEdit;
    QPushButton *GenerateBinaryButton;

private:
    QWidget *BuildStreaming();
    QWidget *BuildTool();
    QWidget *BuildDisplay();
    QWidget *BuildBarGraph();
    QWidget *BuildFiles();
    void SetupChanged();
};
