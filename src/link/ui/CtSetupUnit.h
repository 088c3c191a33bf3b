#pragma once
// The "Configuration Tool Setup" window: shows TCtSetupLogic's view and forwards the
// user's clicks to it. One instance lives from program start to end; closing hides it.

#include "link/ui/CtSetupLogic.h"

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TCtSetupForm : public QWidget {
    Q_OBJECT
public:
    TCtSetupForm(TTolvexHidTool &tool, TRememberedSerials &serials, QWidget *parent = nullptr);

    TCtSetupLogic &Logic() { return FLogic; }

    // Called by the main window.
    void UpdateList() { FLogic.UpdateList(); }
    void ClearList() { FLogic.ClearList(); }
    bool Engineering() const { return FLogic.Engineering; }
    void SetEngineering(bool on) { FLogic.Engineering = on; }
    // Both Shift keys while this window is visible show or hide the custom firmware button.
    void ToggleLoadCustomButton();
    QPushButton *LoadCustomButton() const { return FLoadCustomButton; }

    // Show, or bring to the front when already shown.
    void ShowToFront();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void BuildControls();
    void BindLogic();
    // Copies the logic's view into the controls without raising their change signals.
    void Refresh();
    bool Prompt(TCtPrompt kind, const QString &text);

    TCtSetupLogic FLogic;
    QListWidget *FDevList = nullptr;
    QLabel *FNameLabel = nullptr;
    QLineEdit *FVersionEdit = nullptr;
    QLineEdit *FBuildEdit = nullptr;
    QLineEdit *FReleaseEdit = nullptr;
    QLineEdit *FSerialEdit = nullptr;
    QSpinBox *FIDSpin = nullptr;
    QGroupBox *FUpdatePanel = nullptr;
    QFrame *FStatusPanel = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLabel *FPrefCaption = nullptr;
    QLabel *FPrefLabel = nullptr;
    QLabel *FStableLabel = nullptr;
    QPushButton *FUpdateButton = nullptr;
    QPushButton *FUpdateStableButton = nullptr;
    QPushButton *FLoadCustomButton = nullptr;
    QPushButton *FCloseButton = nullptr;
};

extern TCtSetupForm *CtSetupForm;
