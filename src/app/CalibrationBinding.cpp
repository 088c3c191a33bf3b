/*
 * Wires the calibration actions into the windows. BindMain hooks the main window's buttons and the
 * decoder's and streaming controller's callbacks. BindWindows later adds the wheel demo window
 * and, when present, the Settings window. Buttons go through Qt connections whose context object
 * is the owning window, so each connection is dropped with that window. Decoder and controller
 * hooks are plain callbacks that capture this, so the binding must outlive them.
 */
#include "app/CalibrationBinding.h"

#include "app/MainUnit.h"
#include "settings/OtpPage.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"
#include "stream/StreamingController.h"
#include "wheel/WheelUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Calibration and Windows are declared before Actions, so both are built before Actions takes
// references to them; the constructor only routes the filter reset to the decoder.
TCalibrationBinding::TCalibrationBinding(TMainForm &Main) : Windows(Main), FMain(Main)
{
    Calibration.OnResetWheelFilter = [this] { FMain.Decoder.ResetWheelFilter(); };
}

void TCalibrationBinding::BindMain()
{
    TMainForm &m = FMain;
    // The Save button here and the wheel window's Save button share the same SaveAction.
    QObject::connect(m.CalButton, &QPushButton::clicked, &m, [this] { Actions.CalButtonClick(); });
    QObject::connect(m.SaveCalButton, &QPushButton::clicked, &m, [this] { Actions.SaveAction(); });
    // The decoder hands its four current channels to one capture step and gets back whether the
    // step succeeded.
    m.Decoder.OnCalibrationCapture = [this] {
        const TStreamDecoder &d = FMain.Decoder;
        const bool ok = Actions.CaptureStep(d.CurChannel1, d.CurChannel2, d.CurChannel3, d.CurChannel4);
        // The wheel step right after this asks whether a calibration is in force.
        FMain.Decoder.FCalDone = Calibration.FCalDone;
        return ok;
    };
    m.Streaming->OnStopCalibrationCapture = [this] { Actions.StopCapture(); };
    m.Streaming->OnReadHallTrim = [this] { Actions.ReadTrimValue(); };
}

void TCalibrationBinding::BindWindows(TWheelForm &Wheel, TSettingsForm *Form)
{
    Windows.SetWheel(&Wheel);
    TMainForm &m = FMain;
    QObject::connect(Wheel.CalibrationButton, &QPushButton::clicked, &Wheel, [this] { Actions.DemoCalibrationClick(); });
    QObject::connect(Wheel.ClearButton, &QPushButton::clicked, &Wheel, [this] { Actions.DemoClearClick(); });
    QObject::connect(Wheel.SaveButton, &QPushButton::clicked, &Wheel, [this] { Actions.SaveAction(); });
    QObject::connect(Wheel.LoadButton, &QPushButton::clicked, &Wheel, [this] { Actions.LoadAction(); });
    QObject::connect(Wheel.UpdatePhaButton, &QPushButton::clicked, &Wheel, [this] { Actions.UpdatePhaseDelayClick(); });
    Wheel.OnStartTimer = [this] { Actions.LoadAction(); };
    m.Decoder.OnStartWheelDemoTimer = [&Wheel] { Wheel.StartTimer.start(); };
    // toggled fires only on a change, so the decoder is first given the check box's present state.
    m.Decoder.WheelLockTicked = Wheel.CheckBox3->isChecked();
    QObject::connect(Wheel.CheckBox3, &QCheckBox::toggled, &Wheel, [this](bool On) { FMain.Decoder.WheelLockTicked = On; });
    // When the lock engages, the wheel window's left and right labels are hidden.
    m.Decoder.OnWheelLockEngaged = [&Wheel] {
        Wheel.LeftLabel->hide();
        Wheel.RightLabel->hide();
    };
    m.Decoder.OnWheelLockIndicator = [&Wheel](bool Locked) { Wheel.SetLockIndicator(Locked); };
    // Without a Settings window, only the wheel wiring above is done.
    if (!Form)
        return;
    TOtpPage *otp = Form->OtpPage;
    QObject::connect(otp->CalculateTableButton, &QPushButton::clicked, otp, [this] { Actions.CalculateTableButtonClick(); });
    QObject::connect(otp->ApplyTargetsButton, &QPushButton::clicked, otp, [this] { Actions.ApplyTargetsButtonClick(); });
    QObject::connect(Form->SetupPage->GenerateBinaryButton, &QPushButton::clicked, Form,
                     [this] { Actions.BinaryButtonClick(); });
}
