#pragma once
// The chip "Settings" window. It exists from start to end; its pages come with the
// settings work. Already here: the engineering mode that both Shift keys switch, and
// the twenty engineering addresses of its Debug page that the app-state file keeps.

#include <QString>
#include <QWidget>
#include <array>

class TSettingsForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int DebugAddressCount = 20;

    explicit TSettingsForm(QWidget *parent = nullptr);

    // Engineering mode shows the Engineering and Debug pages.
    bool EngineeringMode() const { return FEngineering; }
    void SetEngineeringMode(bool on) { FEngineering = on; }

    QString DebugAddress(int i) const { return FDebugAddresses.at(i); }
    void SetDebugAddress(int i, const QString &text) { FDebugAddresses.at(i) = text; }

private:
    bool FEngineering = false;
    std::array<QString, DebugAddressCount> FDebugAddresses;
};

extern TSettingsForm *SettingsForm;
