// The main window's wheel calibration controls: "Calibration" and "Save Calibration"
// with the progress bar and status label in a strip above the wheel view, and the large
// banner over the wheel view while a calibration runs or after it failed.

#include "app/MainUnit.h"

#include "app/CalibrationBinding.h"
#include "app/MainSettingsHost.h"
#include "wheel/WheelUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

void TMainForm::CreateCalibrationControls()
{
    auto *strip = new QFrame(ContainerPanel);
    strip->setObjectName(QStringLiteral("CalibrationStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 4, 0);
    CalButton = new QPushButton(QStringLiteral("Calibration"), strip);
    CalButton->setObjectName(QStringLiteral("CalButton"));
    SaveCalButton = new QPushButton(QStringLiteral("Save Calibration"), strip);
    SaveCalButton->setObjectName(QStringLiteral("SaveCalButton"));
    // Calibration needs a stream; "Save Calibration" a completed calibration.
    CalButton->setEnabled(false);
    SaveCalButton->setEnabled(false);
    CalProgressBar = new QProgressBar(strip);
    CalProgressBar->setObjectName(QStringLiteral("CalProgressBar"));
    CalProgressBar->setAccessibleName(QStringLiteral("Calibration progress"));
    CalProgressBar->setRange(0, 999);
    CalProgressBar->setTextVisible(false);
    CalProgressBar->hide();
    CalStatusLabel = new QLabel(strip);
    CalStatusLabel->setObjectName(QStringLiteral("CalStatusLabel"));
    CalStatusLabel->setAccessibleName(QStringLiteral("Calibration status"));
    QFont bold = CalStatusLabel->font();
    bold.setBold(true);
    CalStatusLabel->setFont(bold);
    CalStatusLabel->hide();
    row->addWidget(CalButton);
    row->addWidget(SaveCalButton);
    row->addWidget(CalProgressBar, 1);
    row->addWidget(CalStatusLabel, 1);
    if (auto *column = qobject_cast<QVBoxLayout *>(ContainerPanel->layout()))
        column->insertWidget(column->indexOf(ViewPanel), strip);

    // The banner lies over the middle of the wheel view.
    CalPanel = new QLabel(ViewPanel);
    CalPanel->setObjectName(QStringLiteral("CalPanel"));
    CalPanel->setAccessibleName(QStringLiteral("Calibration"));
    CalPanel->setAlignment(Qt::AlignCenter);
    CalPanel->setMinimumSize(520, 90);
    QFont big = CalPanel->font();
    big.setPixelSize(32);
    big.setBold(true);
    CalPanel->setFont(big);
    CalPanel->setAutoFillBackground(true);
    QPalette pal = CalPanel->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    CalPanel->setPalette(pal);
    CalPanel->setFrameShape(QFrame::Box);
    CalPanel->hide();
    if (auto *grid = qobject_cast<QGridLayout *>(ViewPanel->layout()))
        grid->addWidget(CalPanel, 0, 1, 3, 2, Qt::AlignCenter);

    FCalibration = std::make_unique<TCalibrationBinding>(*this);
    FCalibration->BindMain();
}

void TMainForm::BindWheelForm(TWheelForm &Wheel)
{
    FCalibration->BindWindows(Wheel, FSettingsHost ? FSettingsHost->Form() : nullptr);
}
