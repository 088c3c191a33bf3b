/*
 * Builds the calibration window, a top-level widget of fixed size. It holds a lock check box with
 * a colour indicator, hidden arrow labels, the Calibration, Clear, Save and Load buttons, a hidden
 * progress bar, a status line and a phase-delay edit with its update button, all stacked in one
 * vertical layout. Every widget is created with the form as parent, so Qt deletes them with it. A
 * single-shot start timer calls OnStartTimer when one is set.
 */
#include "wheel/WheelUnit.h"

#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Starts as null.
TWheelForm *WheelForm = nullptr;

namespace {

// A tooltip and an accessible name are set only when a hint is given.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setAccessibleName(hint);
    }
    return b;
}

} // namespace

// Qt::Window makes the form its own top-level window even with a parent.
TWheelForm::TWheelForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WheelForm"));
    setWindowTitle(QStringLiteral("Wheel Demo"));
    setFixedSize(420, 300);

    CheckBox3 = new QCheckBox(QStringLiteral("Lock"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAccessibleName(QStringLiteral("Wheel locked"));
    Label4->setFixedSize(14, 13);
    // SetLockIndicator and SetStatus paint labels directly, so they may only be called after those
    // labels exist, as here and at the status line.
    SetLockIndicator(false);
    LeftLabel = new QLabel(QStringLiteral("\u25C0"), this);
    LeftLabel->setObjectName(QStringLiteral("LeftLabel"));
    RightLabel = new QLabel(QStringLiteral("\u25B6"), this);
    RightLabel->setObjectName(QStringLiteral("RightLabel"));
    LeftLabel->hide();
    RightLabel->hide();

    CalibrationButton = Button(this, "CalibrationButton", QStringLiteral("Calibration"));
    ClearButton = Button(this, "ClearButton", QStringLiteral("Clear"), QStringLiteral("Clear claibration data"));
    SaveButton = Button(this, "SaveButton", QStringLiteral("Save"), QStringLiteral("Save Calibration Data"));
    LoadButton = Button(this, "LoadButton", QStringLiteral("Load"), QStringLiteral("Load claibration data"));
    UpdatePhaButton = Button(this, "UpdatePhaButton", QStringLiteral(">"), QStringLiteral("Update Phase Delay"));
    UpdatePhaButton->setFixedWidth(28);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Calibration progress"));
    // The bar's range is 0 to 999.
    ProgressBar->setRange(0, 999);
    ProgressBar->hide();
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setAccessibleName(QStringLiteral("Calibration status"));
    SetStatus(QStringLiteral("Please run or load the Calibration..."), QColor(0, 128, 0));
    PhaEdit = new QLineEdit(QStringLiteral("N/A"), this);
    PhaEdit->setObjectName(QStringLiteral("PhaEdit"));
    PhaEdit->setAccessibleName(QStringLiteral("Phase delay"));
    PhaEdit->setFixedWidth(70);

    auto *lockRow = new QHBoxLayout;
    lockRow->addWidget(CheckBox3);
    lockRow->addWidget(Label4);
    lockRow->addStretch();
    lockRow->addWidget(LeftLabel);
    lockRow->addWidget(RightLabel);
    auto *phaseRow = new QHBoxLayout;
    phaseRow->addWidget(new QLabel(QStringLiteral("Phase Delay (\u00B0):"), this));
    phaseRow->addWidget(PhaEdit);
    phaseRow->addWidget(UpdatePhaButton);
    phaseRow->addStretch();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CalibrationButton, ClearButton, SaveButton, LoadButton})
        buttons->addWidget(b);
    // Passing the form installs this layout on it, and the row layouts are adopted through
    // addLayout.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lockRow);
    layout->addLayout(buttons);
    layout->addWidget(ProgressBar);
    layout->addWidget(StatusLabel);
    layout->addLayout(phaseRow);
    layout->addStretch();

    StartTimer.setSingleShot(true);
    StartTimer.setInterval(StartTimerMs);
    connect(&StartTimer, &QTimer::timeout, this, [this] {
        StartTimer.stop();
        // With no handler set, the timeout does nothing.
        if (OnStartTimer)
            OnStartTimer();
    });
}

void TWheelForm::SetLockIndicator(bool Locked)
{
    // Red when locked, light grey otherwise, with black text.
    PaintColours(Label4, Qt::black, Locked ? QColor(255, 0, 0) : QColor(240, 240, 240));
}

void TWheelForm::SetStatus(const QString &Text, const QColor &Colour)
{
    StatusLabel->setText(Text);
    // The status text is drawn in the given colour, e.g. green for the first prompt.
    PaintColours(StatusLabel, Colour);
}
