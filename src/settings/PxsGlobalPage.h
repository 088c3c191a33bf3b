#pragma once
// "Kinterra Sensor Global": the Kinterra settings shared by both channels
// (PXS_SETTINGS_2 and PXS_SETTINGS_5).

#include "settings/SettingsFields.h"

#include <QWidget>

#include <functional>

class TTvxRadioGroup;

class TPxsGlobalPage : public QWidget {
    Q_OBJECT
public:
    explicit TPxsGlobalPage(QWidget *parent = nullptr);

    // The page's fields of the Kinterra sensor block.
    void Fill(TPxsSetupFields &fields) const;
    void Show(const TPxsSetupFields &fields);

    TTvxRadioGroup *SarPxsRadio;
    TTvxRadioGroup *TwoSidedRadio;
    TTvxRadioGroup *DisableAcFilterRadio;
    TTvxRadioGroup *AutoAtiModeRadio;
    TTvxRadioGroup *LtaBetaRadio;
    TTvxRadioGroup *AcFilterBetaRadio;
    TTvxRadioGroup *CsCapSizeRadio;
    TTvxRadioGroup *ChargeFreqRadio;
    TTvxRadioGroup *ProjectedBiasRadio;
    TTvxRadioGroup *HallPowerSaveRadio;

    // The Kinterra sensor check.
    std::function<void()> OnChange;
};
