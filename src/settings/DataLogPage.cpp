/*
 * Builds the "Data Logging" page out of four groups: Logging with the rate choice, X-sample field
 * and start button; a Channel Specific grid; Sensors; and a Log status group that starts hidden.
 * Widgets are public members, so the owner reads the ticks and connects the button. The page
 * itself only keeps enabled and visible states consistent. LogComboChange decides whether the rate
 * field is live, SetLocked defers to it when unlocking, and SetV11 shows or hides the two extra
 * sensor rows.
 */
#include "settings/DataLogPage.h"

#include "settings/NumberEdit.h"
#include "settings/PageKit.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageKit;

namespace {

// A check box whose caption is its row and column in the grid.
QCheckBox *GridCheck(QWidget *parent, const QString &name, const QString &accessibleName)
{
    // The box has no text of its own, so its accessible name must carry the meaning. The object
    // name lets the owner find it.
    auto *check = new QCheckBox(parent);
    check->setObjectName(name);
    check->setAccessibleName(accessibleName);
    return check;
}

} // namespace

TDataLogPage::TDataLogPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *logging = Group(this, "LoggingGroup", "Logging");
    LogCombo = Combo(logging, "LogCombo", "Logging rate", {"Log All Samples", "Log Every (X Samples)"});
    SampleRateSpin = Number(logging, "SampleRateSpin", "X Samples", 1, 100, 5);
    // LogComboChange runs only on a change of index, and the combo starts on "Log All Samples", so
    // the rate field and its label (below) are switched off here by hand.
    SampleRateSpin->setEnabled(false);
    auto *rateLabel = new QLabel("X Samples :", logging);
    rateLabel->setObjectName("SampleRateLabel");
    rateLabel->setBuddy(SampleRateSpin);
    SampleRateLabel = rateLabel;
    LogDataButton = Button(logging, "LogDataButton", "Start Log");
    auto *loggingGrid = new QGridLayout(logging);
    loggingGrid->addWidget(LogCombo, 0, 0, 1, 2);
    loggingGrid->addWidget(rateLabel, 1, 0);
    loggingGrid->addWidget(SampleRateSpin, 1, 1, Qt::AlignLeft);
    loggingGrid->addWidget(LogDataButton, 2, 0, 1, 2);
    connect(LogCombo, &QComboBox::currentIndexChanged, this, &TDataLogPage::LogComboChange);
    rateLabel->setEnabled(false);

    QGroupBox *channels = Group(this, "ChannelSpecificGroup", "Channel Specific");
    auto *grid = new QGridLayout(channels);
    // Column 0 holds the row captions, so channel headers go in columns 1 to 6 of row 0.
    for (int ch = 0; ch < 6; ++ch) {
        auto *label = new TValueLabel(QString("LogCh%1Label").arg(ch), QString("Channel %1").arg(ch),
                                      QString::number(ch), channels);
        label->setAlignment(Qt::AlignCenter);
        LogChLabels[size_t(ch)] = label;
        grid->addWidget(label, 0, ch + 1);
    }
    const char *rows[] = {"Counts:", "LTAs:", "Deltas:", "Prox:", "Touch:"};
    for (int r = 0; r < 5; ++r)
        grid->addWidget(new QLabel(rows[r], channels), r + 1, 0);
    for (int ch = 0; ch < 6; ++ch) {
        LogCountChecks[size_t(ch)] = GridCheck(channels, QString("LogCh%1Check").arg(ch), QString("Counts CH%1").arg(ch));
        // Counts for CH0 and CH1 start ticked; CH2 to CH5 start unticked.
        LogCountChecks[size_t(ch)]->setChecked(ch < 2);
        grid->addWidget(LogCountChecks[size_t(ch)], 1, ch + 1, Qt::AlignCenter);
    }
    // The LTA, Delta, Prox and Touch rows have only channels 0 and 1. Each entry gives the member
    // array to fill, the object-name suffix, the accessible caption and the grid row.
    struct Pair { std::array<QCheckBox *, 2> *checks; const char *suffix; const char *caption; int row; };
    const Pair pairs[] = {{&LogLTAChecks, "LTA", "LTA", 2}, {&LogDTChecks, "DT", "Delta", 3},
                          {&LogPChecks, "P", "Prox", 4}, {&LogTChecks, "T", "Touch", 5}};
    for (const Pair &p : pairs)
        for (int ch = 0; ch < 2; ++ch) {
            // For example, ch 1 of the Delta row is named "LogCh1DTCheck" with accessible name
            // "Delta CH1".
            QCheckBox *check = GridCheck(channels, QString("LogCh%1%2Check").arg(ch).arg(p.suffix),
                                         QString("%1 CH%2").arg(p.caption).arg(ch));
            (*p.checks)[size_t(ch)] = check;
            grid->addWidget(check, p.row, ch + 1, Qt::AlignCenter);
        }
    // The stretch in the empty column 7 keeps the check columns packed to the left.
    grid->setColumnStretch(7, 1);

    QGroupBox *sensors = Group(this, "SensorsGroup", "Sensors");
    auto *sensorGrid = new QGridLayout(sensors);
    // The first two labels go into locals because only the two version 1.1 labels are needed
    // later, for hiding.
    struct Sensor { QCheckBox **check; QLabel **label; const char *name; const char *caption; };
    QLabel *wheelLabel = nullptr;
    QLabel *rotLabel = nullptr;
    const Sensor list[] = {
        {&LogWheelCheck, &wheelLabel, "LogWheelCheck", "Unfiltered Wheel Degrees:"},
        {&LogRotCorCheck, &rotLabel, "LogRotCorCheck", "Rotation Correction Factor:"},
        {&LogFilWheelCheck, &LogFilWheelLabel, "LogFilWheelCheck", "Filtered Wheel Degrees:"},
        {&LogWheelIntervalCheck, &LogWheelIntervalLabel, "LogWheelIntervalCheck", "Wheel Interval:"},
    };
    int row = 0;
    // Every sensor box starts ticked. Its accessible name is the caption without the trailing
    // colon, for example "Wheel Interval".
    for (const Sensor &s : list) {
        *s.label = new QLabel(s.caption, sensors);
        *s.check = GridCheck(sensors, s.name, QString(s.caption).chopped(1));
        (*s.check)->setChecked(true);
        (*s.label)->setBuddy(*s.check);
        sensorGrid->addWidget(*s.label, row, 0);
        sensorGrid->addWidget(*s.check, row, 1);
        ++row;
    }
    sensorGrid->setColumnStretch(2, 1);

    // Stays hidden until the first ShowLogStatus.
    LogStatusGroup = Group(this, "LogStatusGroup", "Log");
    LogFileLabel = new TValueLabel("LogFileLabel", "Log file", QString(), LogStatusGroup);
    // A long path must not widen the page: the label takes the room it is given.
    LogFileLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LogTimeLabel = new TValueLabel("LogTimeLabel", "Time logged", QString(), LogStatusGroup);
    LogLinesLabel = new TValueLabel("LogLinesLabel", "Lines written", QString(), LogStatusGroup);
    auto *statusGrid = new QGridLayout(LogStatusGroup);
    statusGrid->addWidget(new QLabel("File:", LogStatusGroup), 0, 0);
    statusGrid->addWidget(LogFileLabel, 0, 1);
    statusGrid->addWidget(new QLabel("Time logged:", LogStatusGroup), 1, 0);
    statusGrid->addWidget(LogTimeLabel, 1, 1);
    statusGrid->addWidget(new QLabel("Lines written:", LogStatusGroup), 2, 0);
    statusGrid->addWidget(LogLinesLabel, 2, 1);
    statusGrid->setColumnStretch(1, 1);
    LogStatusGroup->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(logging, 0, 0);
    layout->addWidget(sensors, 0, 1);
    layout->addWidget(channels, 1, 0, 1, 2);
    layout->addWidget(LogStatusGroup, 2, 0, 1, 2);
    // The stretch in the empty row 3 keeps the groups at the top of the page.
    layout->setRowStretch(3, 1);
    // No chip yet: the version 1.1 columns stay hidden but keep their ticks.
    for (QWidget *w : {static_cast<QWidget *>(LogFilWheelCheck), static_cast<QWidget *>(LogWheelIntervalCheck),
                       static_cast<QWidget *>(LogFilWheelLabel), static_cast<QWidget *>(LogWheelIntervalLabel)})
        w->hide();
}

void TDataLogPage::SetV11(bool on)
{
    // Unticking on hide means hidden boxes always read unticked. Showing them again does not
    // restore earlier ticks.
    for (QWidget *w : {static_cast<QWidget *>(LogFilWheelCheck), static_cast<QWidget *>(LogWheelIntervalCheck),
                       static_cast<QWidget *>(LogFilWheelLabel), static_cast<QWidget *>(LogWheelIntervalLabel)})
        w->setVisible(on);
    if (!on) {
        LogFilWheelCheck->setChecked(false);
        LogWheelIntervalCheck->setChecked(false);
    }
}

void TDataLogPage::LogComboChange()
{
    // Index 1 is "Log Every (X Samples)".
    const bool everyX = LogCombo->currentIndex() == 1;
    SampleRateSpin->setEnabled(everyX);
    SampleRateLabel->setEnabled(everyX);
}

void TDataLogPage::SetLocked(bool locked)
{
    // LogDataButton is not touched here, so it stays as the owner left it while locked.
    LogCombo->setEnabled(!locked);
    for (QCheckBox *c : LogCountChecks)
        c->setEnabled(!locked);
    for (auto *checks : {&LogLTAChecks, &LogDTChecks, &LogPChecks, &LogTChecks})
        for (QCheckBox *c : *checks)
            c->setEnabled(!locked);
    for (QCheckBox *c : {LogWheelCheck, LogRotCorCheck, LogFilWheelCheck, LogWheelIntervalCheck})
        c->setEnabled(!locked);
    for (QLabel *label : LogChLabels)
        label->setEnabled(!locked);
    // Locking forces the rate field off whatever the combo says. Unlocking re-applies the combo
    // rule instead of simply enabling it.
    if (locked) {
        SampleRateSpin->setEnabled(false);
        SampleRateLabel->setEnabled(false);
    } else {
        LogComboChange();
    }
}

QString TDataLogPage::DurationText(qint64 seconds)
{
    // Hours are neither wrapped nor padded; minutes and seconds are zero-padded to two digits. For
    // example, 90061 seconds gives "25:01:01".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TDataLogPage::ShowLogStatus(const QString &file, qint64 seconds, qint64 lines)
{
    // A long path keeps its file name in view; the whole path is the hint.
    constexpr int kRoom = 400;
    // The path is cut in the middle to 400 pixels in the label's own font.
    LogFileLabel->setText(LogFileLabel->fontMetrics().elidedText(file, Qt::ElideMiddle, kRoom));
    LogFileLabel->setToolTip(file);
    LogTimeLabel->setText(DurationText(seconds));
    LogLinesLabel->setText(QString::number(lines));
    LogStatusGroup->show();
}
