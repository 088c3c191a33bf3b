/*
 * Turns calibration button clicks and capture samples into calls on a TWheelCalibration and
 * updates to an ICalibrationView. A run starts in CalButtonClick, which clears the old data and
 * arms the capture. CaptureStep is then fed each sample and ends the run through Failed or
 * Completed. On a chip with a nonzero trim value, a completed run goes on to estimate ia and
 * compute the target table for each trim value, and ApplyTargetsButtonClick writes the chip's row
 * into the Hall settings. Loading a saved calibration takes the same route, using fixed defaults
 * in place of an estimate.
 */
#include "calibration/CalibrationActions.h"

#include "calibration/CalibrationStorage.h"
#include "calibration/CalibrationView.h"
#include "core/DecimalSeparator.h"
#include "platform/Clock.h"

#include <cmath>

namespace {
// The pause between asking for ATI to run again and writing all settings in LoadedIntoForce.
constexpr int kRedoAtiWaitMs = 300;
// What the load puts in force on a trimmed chip: ia 2.6 µA, 1500 counts, base "200".
constexpr double kDefaultIa = 2.6;
constexpr int kDefaultMaxCounts = 1500;
// An index into the ATI base choices; CalMath::AtiBaseValue turns it into counts.
constexpr int kDefaultBaseItem = 3;
} // namespace

TCalibrationActions::TCalibrationActions(TWheelCalibration &Calibration, ICalibrationView &View)
    : FCal(Calibration), FView(View)
{
    // The calibration calls this hook whenever it decides the final sine and cosine should be
    // written, and the view does the writing.
    FCal.OnWriteHallSinCos = [this] { FView.WriteHallSinCos(FCal.PhaDelFinalSin, FCal.PhaDelFinalCos); };
}

// ---- Numbers ------------------------------------------------------------------------

QString TCalibrationActions::NumberText(double Value)
{
    // Fifteen significant digits in 'g' form, with the '.' swapped for the program's decimal
    // separator. ParseNumber reverses the swap, so text written here reads back.
    QString text = QString::number(Value, 'g', 15);
    return text.replace(QLatin1Char('.'), Tolvex::DecimalSeparator());
}

bool TCalibrationActions::ParseNumber(const QString &Text, double &Value)
{
    QString text = Text.trimmed();
    // Example with a comma separator: " 2,6 " is trimmed to "2,6", becomes "2.6" and parses to
    // 2.6. Infinity and NaN are refused, and Value is left unchanged whenever parsing fails.
    text.replace(Tolvex::DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

QString TCalibrationActions::PhaseText(double Degrees)
{
    return QString::number(Degrees, 'f', 2).replace(QLatin1Char('.'), Tolvex::DecimalSeparator());
}

QString TCalibrationActions::CalibratedPhaseText(double Degrees)
{
    // Rounds to four significant digits and then shows two decimals. Example: 123.456 becomes
    // 123.5 and is shown as "123.50"; 7.8912 becomes 7.891 and is shown as "7.89".
    return PhaseText(QString::number(Degrees, 'g', 4).toDouble());
}

// ---- Starting a run -------------------------------------------------------------------

void TCalibrationActions::CalButtonClick()
{
    // Display updates stop and the buttons are locked for the run; Completed and Failed unlock
    // them.
    FView.SetDisplayTimer(false);
    FView.SetCalibrationButtons(false);
    FView.SetBannerCaption(QString::fromLatin1(InProgressText));
    FView.SetBannerVisible(true);
    FView.SetProgress(0, true);
    FView.SetStatusLabel(QString::fromUtf8(TurnText), CalGreen, true);
    // The old data is cleared before the capture is armed, so a run always starts from nothing.
    DemoClearClick();
    DemoCalibrationClick();
}

void TCalibrationActions::DemoClearClick()
{
    FView.SetDemoStatus(QString::fromLatin1(RunOrLoadText), CalGreen);
    FCal.CearCalData();
}

void TCalibrationActions::DemoCalibrationClick()
{
    FView.SetDemoProgress(0, true);
    FView.SetDemoStatus(QString::fromLatin1(TurnOnceText), CalRed);
    FView.SetDemoCalibrationButton(false);
    FCal.CalCapture();
}

void TCalibrationActions::UpdatePhaseDelayClick()
{
    const QString text = FView.PhaseDelayText();
    // An empty field changes nothing. After the error box, a field that does not parse is reset to
    // the delay in force.
    if (text.isEmpty())
        return;
    double degrees = 0;
    if (!ParseNumber(text, degrees)) {
        FView.ErrorBox(QString::fromLatin1(InvalidValueText));
        FView.SetPhaseDelayText(PhaseText(FCal.PhaseDelayDegrees()));
        return;
    }
    FCal.SetPhaseDelayDegrees(degrees);
}

// ---- Capture and outcome ----------------------------------------------------------------

bool TCalibrationActions::CaptureStep(uint16_t CurChannel1, uint16_t CurChannel2, uint16_t CurChannel3,
                                      uint16_t CurChannel4)
{
    // With no capture running, each sample is accepted and nothing moves forward.
    if (!FCal.FDoCalCapture)
        return true;
    const TCaptureResult result = FCal.CaptureStep(CurChannel1, CurChannel2, CurChannel3, CurChannel4);
    FView.StepProgress();
    // Returns false only for a failed run; every other result lets the caller carry on.
    switch (result) {
    case TCaptureResult::crFailedTurn: Failed(false); return false;
    case TCaptureResult::crFailedCalc: Failed(true); return false;
    case TCaptureResult::crCompleted: Completed(); return true;
    default: return true;
    }
}

void TCalibrationActions::StopCapture()
{
    // Only a capture in progress is stopped; otherwise the view is left as it is.
    if (!FCal.FDoCalCapture)
        return;
    FCal.StopCapture();
    // The run listens no more: an instruction left standing would have the user turn the
    // wheel for nothing. The calibration in force stays as it was.
    FView.SetProgress(0, false);
    FView.SetStatusLabel(QString(), CalGreen, false);
    FView.SetDemoProgress(0, false);
    FView.SetDemoCalibrationButton(true);
}

void TCalibrationActions::Failed(bool CalculationFailed)
{
    FCal.StopCapture();
    FView.SetDemoCalibrationButton(true);
    FView.SetDemoProgress(0, false);
    FView.SetBannerCaption(QString::fromLatin1(FailedText));
    FView.AddMessage(QString(), true);
    FView.AddMessage(QString::fromLatin1(FailedText), true);
    // Only a failed calculation brings a hidden status label back.
    FView.SetStatusLabel(QString::fromLatin1(FailedText), CalRed, CalculationFailed);
    FView.SetCalibrationButtons(true);
    // A failed turn leaves the phase delay text as it was; only a failed calculation replaces it
    // with "N/A".
    if (CalculationFailed)
        FView.SetPhaseDelayText(QStringLiteral("N/A"));
}

void TCalibrationActions::Completed()
{
    // The run is counted before the view is updated.
    ++FCal.FCalCount;
    FView.SetCalibrationButtons(true);
    FView.SetSaveCalibration(true);
    FView.SetProgress(0, false);
    FView.SetBannerVisible(false);
    FView.SetDisplayTimer(true);
    FView.SetDemoCalibrationButton(true);
    FView.SetDemoProgress(0, false);
    FView.SetPhaseDelayText(CalibratedPhaseText(FCal.PhaseDelayDegrees()));
    FView.AddMessage(QString(), false);
    FView.AddMessage(QString::fromLatin1(CompletedText), false);
    FView.SetStatusLabel(QString::fromLatin1(CompletedText), CalGreen, false);
    FCal.FCalDone = true;
    // A zero trim value selects no table row, so no ia estimate and no table follow.
    if (FCal.TrimValue != 0)
        EstimateIa();
}

void TCalibrationActions::EstimateIa()
{
    TWheelCalibration::TIaEstimate ia;
    if (!FCal.EstimateIa(FView.HallAtiBaseItem(0), FView.HallAtiBaseItem(1), FView.HallAtiTargetSpin(0),
                         FView.HallAtiTargetSpin(1), ia)) {
        FView.AddMessage(QStringLiteral("ia not estimated: a Hall ATI target or channel maximum is 0"), true);
        return;
    }
    // Rounds half to even at hundredths. Example: an ia of 2.6349 becomes 263.49, rounds to 263
    // and is shown as 2.63. With an aligned magnet both sides show the mean, so 2.50 and 2.70 show
    // 2.60 each.
    const auto hundredths = [](double v) { return CalMath::RoundHalfEven(v * 100) / 100; };
    if (FView.MisalignedMagnet())
        FView.SetIaTexts(NumberText(hundredths(ia.Left)), NumberText(hundredths(ia.Right)));
    else {
        const QString both = NumberText(hundredths((ia.Left + ia.Right) / 2));
        FView.SetIaTexts(both, both);
    }
    // Without a maximum count the table cannot be computed, so a message asking for one is shown
    // in place of the table.
    if (FView.MaxCounts() == 0) {
        FView.AddMessage(QString::fromLatin1(MaxCountsNeededText), false);
        return;
    }
    CalculateTableButtonClick();
}

// ---- Trim value and table --------------------------------------------------------------------

void TCalibrationActions::ReadTrimValue()
{
    // TakeTrimByte turns the register byte into TrimValue; a value of 0 hides the table because no
    // row applies.
    FCal.TakeTrimByte(FView.ReadTrimRegister());
    if (FCal.TrimValue == 0) {
        FView.SetTableVisible(false);
        FView.AddMessage(QString(), false);
        return;
    }
    FView.SetTableVisible(true);
    PaintTrimRow();
}

void TCalibrationActions::PaintTrimRow()
{
    // Rows are numbered 1..TrimCount. All rows are cleared and then the chip's row is painted red.
    for (int row = 1; row <= TWheelCalibration::TrimCount; ++row)
        FView.SetTableRowRed(row, false);
    FView.SetTableRowRed(FCal.TrimValue, true);
}

bool TCalibrationActions::CalculateTableButtonClick()
{
    const int baseCounts = CalMath::AtiBaseValue(FView.TableAtiBaseItem());
    const int maxCounts = FView.MaxCounts();
    double iaL = 0, iaR = 0;
    const QString leftText = FView.IaLeftText();
    // With an aligned magnet one ia serves both sides, so the right-hand field is not read.
    const QString rightText = FView.MisalignedMagnet() ? FView.IaRightText() : leftText;
    // Both texts are parsed before anything is computed, and the first bad one stops the
    // calculation with its text in the message.
    for (const auto &[text, into] : {std::pair{leftText, &iaL}, std::pair{rightText, &iaR}})
        if (!ParseNumber(text, *into)) {
            FView.AddMessage(QStringLiteral("'%1' is not a valid floating point value").arg(text), true);
            return false;
        }
    // Checked after parsing, so a bad ia text is reported before a zero maximum.
    if (maxCounts == 0) {
        FView.AddMessage(QString::fromLatin1(MaxCountsZeroText), true);
        return false;
    }
    if (!FCal.HallWheelApplicationCalculations(iaL, iaR, baseCounts, maxCounts)) {
        FView.AddMessage(QStringLiteral("The table values cannot be calculated from these values"), true);
        return false;
    }
    ShowTable();
    // Applying is enabled only once a table has been computed.
    FView.SetApplyTargetsEnabled(true);
    return true;
}

void TCalibrationActions::ShowTable()
{
    // Row r shows LeftTarget[r] and RightTarget[r]; index 0 is never shown.
    for (int row = 1; row <= TWheelCalibration::TrimCount; ++row)
        FView.SetTableRow(row, FCal.LeftTarget[size_t(row)], FCal.RightTarget[size_t(row)]);
}

void TCalibrationActions::ApplyTargetsButtonClick()
{
    // Only a trim value in 1..TrimCount selects a row. Any other value gives a message and nothing
    // is written.
    if (FCal.TrimValue < 1 || FCal.TrimValue > TWheelCalibration::TrimCount) {
        FView.AddMessage(QStringLiteral("The chip has no trim value: no table row applies"), true);
        return;
    }
    // The chip's row targets and the table's ATI base go into the Hall settings, and then all
    // settings are sent in one update.
    FView.ApplyHallTargets(FCal.LeftTargetSpin(FCal.TrimValue), FCal.RightTargetSpin(FCal.TrimValue));
    FView.ApplyHallAtiBase(FView.TableAtiBaseItem());
    FView.UpdateAllSettings();
}

// ---- Storage --------------------------------------------------------------------------------

void TCalibrationActions::SaveAction()
{
    if (CalibrationStorage::SaveCal(FCal, QString::fromLatin1(CalibrationStorage::Section))) {
        FView.AddMessage(QString::fromLatin1(SavedText), false);
        FView.SetDemoStatus(QString::fromLatin1(SavedText), CalGreen);
    } else {
        FView.AddMessage(QString::fromLatin1(SaveFailedText), true);
        FView.SetDemoStatus(QString::fromLatin1(SaveFailedText), CalRed);
    }
}

bool TCalibrationActions::LoadAction()
{
    // On failure the delay shows "N/A" and the demo calibration button is enabled again, so a new
    // run can start.
    if (!CalibrationStorage::LoadCal(FCal, QString::fromLatin1(CalibrationStorage::Section))) {
        FView.AddMessage(QString::fromLatin1(LoadFailedText), true);
        FView.SetDemoStatus(QString::fromLatin1(LoadFailedText), CalRed);
        FView.SetDemoCalibrationButton(true);
        FView.SetDemoProgress(0, false);
        FView.SetPhaseDelayText(QStringLiteral("N/A"));
        return false;
    }
    LoadedIntoForce();
    return true;
}

// Shows the loaded calibration as completed and writes its sine and cosine through the view. With
// a trim value it then fills in the default ia, maximum and base, computes the table when it can,
// applies the chip's row, asks for ATI again, waits, and updates all settings.
void TCalibrationActions::LoadedIntoForce()
{
    FView.AddMessage(QString::fromLatin1(LoadedText), false);
    FView.SetDemoStatus(QString::fromLatin1(LoadedText), CalGreen);
    FView.SetDemoCalibrationButton(true);
    FView.SetDemoProgress(0, false);
    FView.SetPhaseDelayText(PhaseText(FCal.PhaseDelayDegrees()));
    FCal.FCalDone = true;
    FView.AddMessage(QString(), false);
    FView.AddMessage(QString::fromLatin1(CompletedText), false);
    FView.SetDemoStatus(QString::fromLatin1(CompletedText), CalGreen);
    FView.WriteHallSinCos(FCal.PhaDelFinalSin, FCal.PhaDelFinalCos);
    if (FCal.TrimValue == 0)
        return;
    const QString ia = NumberText(kDefaultIa);
    FView.SetIaTexts(ia, ia);
    FView.SetMaxCounts(kDefaultMaxCounts);
    FView.SetTableAtiBaseItem(kDefaultBaseItem);
    // If the defaults yield no table, the table shown is not redrawn, yet ApplyTargetsButtonClick
    // still runs with whatever targets the calibration holds.
    if (FCal.HallWheelApplicationCalculations(kDefaultIa, kDefaultIa, CalMath::AtiBaseValue(kDefaultBaseItem),
                                              kDefaultMaxCounts))
        ShowTable();
    ApplyTargetsButtonClick();
    FView.RedoATI();
    // Blocks the calling thread for the wait, so the settings update comes after ATI has been
    // asked to run again.
    Platform::Sleep(kRedoAtiWaitMs);
    FView.UpdateAllSettings();
}

void TCalibrationActions::BinaryButtonClick()
{
    const QString path = CalibrationStorage::BinaryFilePath();
    QString error;
    // Register reads go through the view; the storage code sees only this callback.
    const auto read = [this](uint8_t Address, int Length, uint8_t *Into) {
        return FView.ReadRegisters(Address, Length, Into);
    };
    // A failed read is reported as a message line and a failed file write as an error box.
    switch (CalibrationStorage::WriteBinaryFile(read, path, error)) {
    case CalibrationStorage::TBinaryResult::brWritten:
        FView.AddMessage(QStringLiteral("Binary file written: %1").arg(path), false);
        break;
    case CalibrationStorage::TBinaryResult::brReadFailed:
        FView.AddMessage(QStringLiteral("Binary file not written: %1").arg(error), true);
        break;
    case CalibrationStorage::TBinaryResult::brFileFailed:
        FView.ErrorBox(QStringLiteral("Could not write %1: %2").arg(path, error));
        break;
    }
}
