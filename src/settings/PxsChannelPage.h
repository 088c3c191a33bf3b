#pragma once
// "Kinterra Sensor CH0" / "CH1": one Kinterra channel in two forms at the same place.
// The engineering panel is bound to the registers; the customer panel shows a subset
// under plainer captions and passes its edits on to the engineering panel.

#include "settings/SettingsFields.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TNumberEdit;
class TTvxRadioGroup;

class TPxsChannelPage : public QWidget {
    Q_OBJECT
public:
    TPxsChannelPage(int channel, QWidget *parent = nullptr);

    int Channel() const { return FChannel; }

    void Fill(TPxsChannelFields &fields) const;
    void Show(const TPxsChannelFields &fields);

    // Which panel is shown: engineering or customer.
    void SetEngineering(bool on);

    // Customer panel to engineering panel, for this channel.
    void CustomerToEngineering();
    // Engineering panel to customer panel, for this channel.
    void EngineeringToCustomer();

    // Engineering panel.
    QGroupBox *EngPanel;
    TTvxRadioGroup *SensorModeRadio;
    TTvxRadioGroup *CapacitanceRadio;
    TTvxRadioGroup *LcRadio;
    QCheckBox *Tx0Check;
    QCheckBox *Tx1Check;
    QCheckBox *Rx0Check;
    QCheckBox *Rx1Check;
    TTvxRadioGroup *AtiBaseRadio;
    QComboBox *SensCombo;
    QComboBox *CompCombo;
    TNumberEdit *CompensationEdit;
    TNumberEdit *AtiTargetEdit;
    QLabel *AtiTargetLabel;

    // Customer panel.
    QWidget *CustPanel;
    TTvxRadioGroup *CustSensorModeRadio;
    TTvxRadioGroup *CustProjSelfRadio;
    TTvxRadioGroup *CustAtiBaseRadio;
    QComboBox *CustCoarseCombo;
    QComboBox *CustFineCombo;
    TNumberEdit *CustAtiTargetEdit;
    QLabel *CustAtiTargetLabel;
    TNumberEdit *CustCompensationEdit;
    QCheckBox *CustRx0Check;
    QCheckBox *CustRx1Check;
    QCheckBox *CustTx0Check;
    QCheckBox *CustTx1Check;

    // An engineering control changed: the Kinterra sensor check.
    std::function<void()> OnChange;
    // A customer control changed: the panel link of both channels.
    std::function<void()> OnCustomerChange;

private:
    void BuildEngineering();
    void BuildCustomer();
    void Changed();
    void CustomerChanged();

    int FChannel;
};
