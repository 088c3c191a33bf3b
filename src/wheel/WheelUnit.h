#pragma once
// The wheel demo window: created last at start and never opened by a command. It carries
// the wheel lock option and its indicator for the packet handler, and the calibration's
// buttons, progress bar, status line and phase-delay field, which the main window's
// calibration paths also use. Its one-shot start timer loads the stored calibration.

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TWheelForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int StartTimerMs = 1000;

    explicit TWheelForm(QWidget *parent = nullptr);

    // "Lock" (ticked) and the lock indicator: red while the lock holds, else light grey.
    QCheckBox *CheckBox3 = nullptr;
    QLabel *Label4 = nullptr;
    void SetLockIndicator(bool Locked);
    // Direction arrows (hidden; the lock hides them again).
    QLabel *LeftLabel = nullptr;
    QLabel *RightLabel = nullptr;

    QPushButton *CalibrationButton = nullptr;
    QPushButton *ClearButton = nullptr;      // "Clear claibration data"
    QPushButton *SaveButton = nullptr;       // "Save Calibration Data"
    QPushButton *LoadButton = nullptr;       // "Load claibration data"
    QPushButton *UpdatePhaButton = nullptr;  // ">", "Update Phase Delay"
    QProgressBar *ProgressBar = nullptr;
    QLabel *StatusLabel = nullptr;
    QLineEdit *PhaEdit = nullptr;
    void SetStatus(const QString &Text, const QColor &Colour);

    // One-shot: its tick runs the calibration load action (OnStartTimer).
    QTimer StartTimer;
    std::function<void()> OnStartTimer;
};

extern TWheelForm *WheelForm;
