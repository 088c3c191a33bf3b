#pragma once
// "Hall Settings": HALL_SETTINGS_0..15, with the phase angle that links the sine and
// cosine registers.

#include "settings/SettingsFields.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNumberEdit;
class TTvxRadioGroup;

class THallPage : public QWidget {
    Q_OBJECT
public:
    explicit THallPage(QWidget *parent = nullptr);

    void Fill(THallFields &fields) const;
    // Sets "Sin Phase" before "Cos Phase", and both after every other field, so that under
    // the loading flag the cosine keeps its value and the sine follows from it.
    void Show(const THallFields &fields);
    // Shows or hides the controls that exist on a version 1.1 chip only.
    void SetV11(bool on);

    // The main window's loading flag: the phase fields then follow each other although
    // neither has the focus.
    std::function<bool()> IsLoading;
    // The Hall check.
    std::function<void()> OnChange;
    // "Zero Wheel".
    std::function<void()> OnZeroWheel;

    TTvxRadioGroup *TouchWakeupRadio = nullptr;
    TTvxRadioGroup *AutoCalRadio = nullptr;
    TTvxRadioGroup *LtaNeverHaltRadio = nullptr;
    TTvxRadioGroup *IntervalUIRadio = nullptr;
    TTvxRadioGroup *IntervalEventRadio = nullptr;
    TTvxRadioGroup *WheelEventRadio = nullptr;
    TTvxRadioGroup *WheelUIRadio = nullptr;
    TTvxRadioGroup *AutoAtiModeRadio = nullptr;
    TTvxRadioGroup *ChargeFreqRadio = nullptr;
    TTvxRadioGroup *AcFilterRadio = nullptr;
    TTvxRadioGroup *MirrorsRadio = nullptr;
    TTvxRadioGroup *ChangeDirRadio = nullptr;
    TNumberEdit *SinPhaseEdit = nullptr;
    TNumberEdit *CosPhaseEdit = nullptr;
    QLineEdit *PhaseEdit = nullptr;
    TNumberEdit *WheelFilterBetaEdit = nullptr;
    QLabel *WheelFilterBetaLabel = nullptr;
    QGroupBox *WakePreloadGroup = nullptr;
    TNumberEdit *CounterThresholdEdit = nullptr;
    TNumberEdit *TimerPreloadEdit = nullptr;
    QLabel *IntervalDividerLabel = nullptr;
    TNumberEdit *IntervalDividerEdit = nullptr;
    QLabel *ZeroOffsetLabel = nullptr;
    TNumberEdit *ZeroOffsetEdit = nullptr;
    QPushButton *ZeroWheelButton = nullptr;

    // Channel pairs 2/3 and 4/5.
    std::array<QComboBox *, 2> CoarseCombo{};
    std::array<QComboBox *, 2> FineCombo{};
    std::array<TNumberEdit *, 2> CompensationEdit{};
    std::array<TTvxRadioGroup *, 2> AtiBaseRadio{};  // HallAtiBase1Radio, HallAtiBase2Radio
    std::array<TNumberEdit *, 2> AtiTargetEdit{};    // HallATITarg1Spin, HallATITarg2Spin
    std::array<QLabel *, 2> AtiTargetLabel{};

private:
    QWidget *BuildWheelUI();
    QWidget *BuildSettings();
    QWidget *BuildWakePreload();
    QWidget *BuildMultipliers();
    QWidget *BuildPair(QWidget *parent, int pair);
    void Changed();
    void PhaseChanged();
    void SinChanged(TNumberEdit *sender);
    void CosChanged();
    bool Loading() const { return IsLoading && IsLoading(); }

    bool FPhaseLinking = false;  // one phase field is setting the other
};
