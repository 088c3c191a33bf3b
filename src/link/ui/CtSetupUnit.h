#pragma once
// The "Configuration Tool Setup" window. It exists from start to end; its tool list,
// firmware judgement and update paths come with the tool setup work. Already here: the
// engineering flag the main window switches and the hidden custom-firmware button that
// both Shift keys reveal.

#include <QWidget>

class QPushButton;

class TCtSetupForm : public QWidget {
    Q_OBJECT
public:
    explicit TCtSetupForm(QWidget *parent = nullptr);

    // Engineering mode: lets Start and Pause stay enabled whatever the firmware state.
    bool Engineering = false;

    QPushButton *LoadCustomButton() const { return FLoadCustomButton; }

private:
    QPushButton *FLoadCustomButton = nullptr;
};

extern TCtSetupForm *CtSetupForm;
