#pragma once
// "Kinterra UI Settings": proximity and touch thresholds per channel and the discrete
// UI halt time (PXS_UI_SETTINGS_0..4).

#include "settings/SettingsFields.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class TPairedRow;

class TPxsUIPage : public QWidget {
    Q_OBJECT
public:
    explicit TPxsUIPage(QWidget *parent = nullptr);
    ~TPxsUIPage() override;

    void Fill(TPxsUIFields &fields) const;
    void Show(const TPxsUIFields &fields);

    std::unique_ptr<TPairedRow> Prox0;
    std::unique_ptr<TPairedRow> Prox1;
    std::unique_ptr<TPairedRow> Touch0;
    std::unique_ptr<TPairedRow> Touch1;
    std::unique_ptr<TPairedRow> HaltTime;
    QPushButton *ReadAllButton;

    // The Kinterra UI check.
    std::function<void()> OnChange;
};
