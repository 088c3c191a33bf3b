/*
 * Drives the SNR window over a TSnrMeasurement. The two step buttons start steps through
 * StartNoise and StartTouch, and the main window's PacketDecoded feeds each packet's counts in. A
 * 100 ms timer and ToolUnplugged ask the measurement whether the stream still serves a running
 * step. After every change of step, ShowStep sets the instruction, the progress bar and which
 * controls are enabled, and ShowResults rebuilds the table from Results judged against the limit
 * spin. Every refusal or failure goes through Refused to the status label and the message list,
 * and copy and export turn the same results into text through SnrReport.
 */
#include "scope/SnrForm.h"

#include "core/WholeFile.h"
#include "scope/SnrReport.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxColor.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Good and bad as the message list shows information and errors.
const QColor GoodText = TvxColor(0x008000);
const QColor GoodBackground = TvxColor(0xF0FFF0);
const QColor BadText = TvxColor(0x0000FF);
const QColor BadBackground = TvxColor(0xF0F0FF);

// These are the instructions for step 1 and step 2; ShowStep appends the channel and the button
// hint to the touch text.
constexpr const char *NoTouchText = "Do not touch the sensors";
constexpr const char *TouchText = "Touch the sensor now";

} // namespace

TSnrForm::TSnrForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SnrForm"));
    setWindowTitle(QStringLiteral("Measure SNR"));

    auto *channels = new QGroupBox(QStringLiteral("Channels"), this);
    auto *channelRow = new QHBoxLayout(channels);
    for (int ch = 0; ch < TSnrMeasurement::ChannelCount; ++ch) {
        auto *check = new QCheckBox(QStringLiteral("CH%1").arg(ch), channels);
        check->setObjectName(QStringLiteral("SnrCH%1Check").arg(ch));
        // CH0 and CH1 start ticked and the other channels start clear.
        check->setChecked(ch < 2);
        channelRow->addWidget(check);
        ChannelChecks[size_t(ch)] = check;
    }

    PacketsSpin = new QSpinBox(this);
    PacketsSpin->setObjectName(QStringLiteral("SnrPacketsSpin"));
    // This is the number of packets per step, used for step 1 and again for each step 2.
    PacketsSpin->setRange(10, 100000);
    PacketsSpin->setValue(TSnrMeasurement::DefaultPackets);
    LimitSpin = new QDoubleSpinBox(this);
    LimitSpin->setObjectName(QStringLiteral("SnrLimitSpin"));
    LimitSpin->setRange(0.1, 1000.0);
    LimitSpin->setDecimals(1);
    LimitSpin->setValue(TSnrMeasurement::DefaultLimit);
    PerChannelCheck = new QCheckBox(QStringLiteral("Touch one channel at a time"), this);
    PerChannelCheck->setObjectName(QStringLiteral("SnrPerChannelCheck"));
    auto *options = new QFormLayout;
    options->addRow(QStringLiteral("Packets per step:"), PacketsSpin);
    options->addRow(QStringLiteral("SNR limit:"), LimitSpin);
    options->addRow(PerChannelCheck);

    InstructionLabel = new QLabel(this);
    InstructionLabel->setObjectName(QStringLiteral("SnrInstructionLabel"));
    InstructionLabel->setAccessibleName(QStringLiteral("Instruction"));
    InstructionLabel->setAlignment(Qt::AlignCenter);
    InstructionLabel->setWordWrap(true);
    QFont big = InstructionLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    InstructionLabel->setFont(big);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("SnrProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Packets collected"));

    NoiseButton = new QPushButton(QStringLiteral("1. Measure Noise"), this);
    NoiseButton->setObjectName(QStringLiteral("SnrNoiseButton"));
    TouchButton = new QPushButton(QStringLiteral("2. Measure Signal"), this);
    TouchButton->setObjectName(QStringLiteral("SnrTouchButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("SnrCancelButton"));
    auto *steps = new QHBoxLayout;
    steps->addWidget(NoiseButton);
    steps->addWidget(TouchButton);
    steps->addWidget(CancelButton);

    // There is one column per SnrReport title, and ShowResults treats the last column as the
    // PASS/FAIL column.
    ResultTable = new QTableWidget(0, int(SnrReport::Titles().size()), this);
    ResultTable->setObjectName(QStringLiteral("SnrResultTable"));
    ResultTable->setAccessibleName(QStringLiteral("SNR results"));
    ResultTable->setHorizontalHeaderLabels(SnrReport::Titles());
    ResultTable->verticalHeader()->hide();
    ResultTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->setSelectionMode(QAbstractItemView::NoSelection);
    ResultTable->setFocusPolicy(Qt::NoFocus);

    CopyButton = new QPushButton(QStringLiteral("Copy"), this);
    CopyButton->setObjectName(QStringLiteral("SnrCopyButton"));
    ExportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
    ExportButton->setObjectName(QStringLiteral("SnrExportButton"));
    auto *outputs = new QHBoxLayout;
    outputs->addStretch(1);
    outputs->addWidget(CopyButton);
    outputs->addWidget(ExportButton);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("SnrStatusLabel"));
    StatusLabel->setAccessibleName(QStringLiteral("Status"));
    StatusLabel->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->addWidget(channels);
    column->addLayout(options);
    column->addWidget(InstructionLabel);
    column->addWidget(ProgressBar);
    column->addLayout(steps);
    column->addWidget(ResultTable, 1);
    column->addLayout(outputs);
    column->addWidget(StatusLabel);
    resize(560, 440);

    connect(NoiseButton, &QPushButton::clicked, this, &TSnrForm::NoiseButtonClick);
    connect(TouchButton, &QPushButton::clicked, this, &TSnrForm::TouchButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSnrForm::CancelButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &TSnrForm::CopyButtonClick);
    connect(ExportButton, &QPushButton::clicked, this, &TSnrForm::ExportButtonClick);
    // A new limit judges the same measurement again.
    connect(LimitSpin, &QDoubleSpinBox::valueChanged, this, &TSnrForm::ShowResults);
    // The timer catches a stream that stops or drops a channel while no packets arrive to run the
    // check in PacketDecoded; it runs only while a step collects.
    FWatchTimer.setInterval(100);
    connect(&FWatchTimer, &QTimer::timeout, this, &TSnrForm::WatchStream);
    // The window starts in the Idle layout, where only the noise button and the channel options
    // can be used.
    ShowStep();
}

TSnrMeasurement::TStreamState TSnrForm::State() const
{
    // Without the hook the state is all false, so StartNoise and StartTouch refuse with the
    // not-streaming text and Watch fails any running step.
    return StreamState ? StreamState() : TSnrMeasurement::TStreamState{};
}

void TSnrForm::Refused(const QString &Text)
{
    // The text goes to the status label in the bad colour and to the message list as an error. The
    // step and table are then redrawn to match the state the measurement was left in, e.g. Idle
    // and an empty table after a failure.
    StatusLabel->setText(Text);
    PaintColours(StatusLabel, BadText);
    if (OnMessage)
        OnMessage(Text, true);
    ShowStep();
    ShowResults();
}

void TSnrForm::NoiseButtonClick()
{
    std::vector<int> channels;
    // Channels are gathered in ascending order, and that order becomes the order of the result
    // rows.
    for (int ch = 0; ch < TSnrMeasurement::ChannelCount; ++ch)
        if (ChannelChecks[size_t(ch)]->isChecked())
            channels.push_back(ch);
    const QString refused = Measurement.StartNoise(channels, PacketsSpin->value(), PerChannelCheck->isChecked(), State());
    // A refused start leaves the measurement as it was, so its earlier results stay shown.
    if (!refused.isEmpty()) {
        Refused(refused);
        return;
    }
    // Any earlier refusal is cleared, and ShowResults now shows one row per chosen channel with
    // nothing measured yet.
    StatusLabel->clear();
    FWatchTimer.start();
    ShowStep();
    ShowResults();
}

void TSnrForm::TouchButtonClick()
{
    // This only starts in AwaitTouch; when channels are touched one at a time, the stream is
    // checked for just the channel to be touched.
    const QString refused = Measurement.StartTouch(State());
    if (!refused.isEmpty()) {
        Refused(refused);
        return;
    }
    StatusLabel->clear();
    // StepDone stopped the timer after step 1 or the previous channel's step 2, so it is restarted
    // here; the results are unchanged, so the table is not redrawn.
    FWatchTimer.start();
    ShowStep();
}

void TSnrForm::CancelButtonClick()
{
    // Cancel also drops the results, so the table empties even after a completed measurement.
    Measurement.Cancel();
    FWatchTimer.stop();
    StatusLabel->clear();
    ShowStep();
    ShowResults();
}

void TSnrForm::PacketDecoded(const std::array<int32_t, TSnrMeasurement::ChannelCount> &Counts)
{
    // Packets that arrive outside a collecting step are ignored.
    const auto step = Measurement.Step();
    if (step != TSnrMeasurement::TStep::Noise && step != TSnrMeasurement::TStep::Touch)
        return;
    // A packet that comes while the chosen channels have left the stream does not count.
    WatchStream();
    // WatchStream may have failed the step and reset it to Idle; in that case this packet is
    // dropped.
    if (Measurement.Step() != step)
        return;
    // AddPacket is true on the packet that completes a step, e.g. the 500th with 500 packets per
    // step; otherwise only the bar advances.
    if (Measurement.AddPacket(Counts))
        StepDone();
    else
        ProgressBar->setValue(Measurement.Collected());
}

void TSnrForm::StepDone()
{
    // The timer stops after every completed step, including step 1 and each channel's step 2,
    // because the next step waits for a button.
    FWatchTimer.stop();
    ShowStep();
    ShowResults();
    // Only a finished measurement reports to the message list; an intermediate AwaitTouch just
    // redraws.
    if (Measurement.Step() != TSnrMeasurement::TStep::Done)
        return;
    const double limit = LimitSpin->value();
    // One line goes out per channel, flagged as an error when it fails the limit as it stands now.
    // A later change of the limit re-judges the table but does not resend these lines.
    if (OnMessage)
        for (const auto &r : Measurement.Results())
            OnMessage(SnrReport::MessageLine(r, limit), !r.Passes(limit));
}

void TSnrForm::ToolUnplugged()
{
    // ToolGone fails a running step even when the reported stream state still looks fine; outside
    // Noise and Touch, Watch returns empty and nothing happens.
    const QString failed = Measurement.Watch(State(), true);
    if (!failed.isEmpty()) {
        FWatchTimer.stop();
        Refused(failed);
    }
}

void TSnrForm::WatchStream()
{
    // This runs on every timer tick and before every packet is counted.
    const QString failed = Measurement.Watch(State());
    if (!failed.isEmpty()) {
        FWatchTimer.stop();
        Refused(failed);
    }
}

void TSnrForm::ShowStep()
{
    using TStep = TSnrMeasurement::TStep;
    const TStep step = Measurement.Step();
    // Only Noise and Touch count as collecting. In AwaitTouch and Done the channel and packet
    // controls are enabled again, and the noise button starts over.
    const bool collecting = step == TStep::Noise || step == TStep::Touch;
    QString instruction;
    switch (step) {
    case TStep::Idle:
        instruction = QStringLiteral("Choose the channels, then measure the noise");
        break;
    case TStep::Noise:
        instruction = QString::fromLatin1(NoTouchText);
        break;
    case TStep::AwaitTouch:
    case TStep::Touch:
        instruction = QString::fromLatin1(TouchText);
        // When channels are touched one at a time, the channel to touch is named, e.g. "Touch the
        // sensor now (CH1)".
        if (Measurement.TouchChannel() >= 0)
            instruction += QStringLiteral(" (CH%1)").arg(Measurement.TouchChannel());
        if (step == TStep::AwaitTouch)
            instruction += QStringLiteral(", then press \"2. Measure Signal\"");
        break;
    case TStep::Done:
        instruction = QStringLiteral("Measurement complete");
        break;
    }
    InstructionLabel->setText(instruction);
    ProgressBar->setRange(0, Measurement.Packets());
    // Idle shows an empty bar and AwaitTouch and Done show a full one; e.g. with 500 packets the
    // bar shows 0/500 before step 1 and 500/500 between steps.
    ProgressBar->setValue(collecting ? Measurement.Collected() : (step == TStep::Idle ? 0 : Measurement.Packets()));
    NoiseButton->setEnabled(!collecting);
    TouchButton->setEnabled(step == TStep::AwaitTouch);
    CancelButton->setEnabled(step != TStep::Idle);
    for (QCheckBox *c : ChannelChecks)
        c->setEnabled(!collecting);
    PacketsSpin->setEnabled(!collecting);
    PerChannelCheck->setEnabled(!collecting);
    const bool done = step == TStep::Done;
    // Copy and export are offered only for a complete set of results.
    CopyButton->setEnabled(done);
    ExportButton->setEnabled(done);
}

void TSnrForm::ShowResults()
{
    const auto &results = Measurement.Results();
    const double limit = LimitSpin->value();
    // Every row is rebuilt from scratch on each call, and each new item is handed to the table.
    ResultTable->setRowCount(int(results.size()));
    const int resultColumn = ResultTable->columnCount() - 1;
    for (int r = 0; r < int(results.size()); ++r) {
        const QStringList cells = SnrReport::Cells(results[size_t(r)], limit);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // The first cell is left-aligned and the later cells are right-aligned.
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            // Only a PASS or FAIL text in the last column is coloured, bolded and centred; any
            // other text there keeps the plain look.
            if (c == resultColumn && (cells[c] == QLatin1String("PASS") || cells[c] == QLatin1String("FAIL"))) {
                const bool good = cells[c] == QLatin1String("PASS");
                item->setForeground(good ? GoodText : BadText);
                item->setBackground(good ? GoodBackground : BadBackground);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setTextAlignment(Qt::AlignCenter);
            }
            // A measured channel with no peak-to-peak noise has no SNR, and the tooltip on its
            // result cell says so.
            if (c == resultColumn && !results[size_t(r)].SnrDefined() && results[size_t(r)].Measured)
                item->setToolTip(QString::fromLatin1(TSnrMeasurement::NoNoiseText));
            ResultTable->setItem(r, c, item);
        }
    }
}

void TSnrForm::CopyButtonClick()
{
    // The clipboard gets the results as SnrReport formats them, judged against the current limit.
    QGuiApplication::clipboard()->setText(SnrReport::ClipboardText(Measurement.Results(), LimitSpin->value()));
    if (OnMessage)
        OnMessage(QStringLiteral("SNR results copied to the clipboard"), false);
}

void TSnrForm::ExportButtonClick()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Export SNR Results");
    options.Filter = QStringLiteral("CSV Files (*.csv)|*.csv");
    options.DefaultExt = QStringLiteral("csv");
    options.FileName = QStringLiteral("KVR731_SNR.csv");
    const QString file = Prompts().SaveFile(options);
    // Nothing is written when SaveFile returns an empty name.
    if (file.isEmpty())
        return;
    QString error;
    // The CSV uses the current limit. A write failure goes through Refused, which leaves the
    // measurement and its results untouched.
    if (!WholeFile::Save(file, SnrReport::Csv(Measurement.Results(), LimitSpin->value()), &error)) {
        Refused(QStringLiteral("Unable to export the SNR results to %1: %2").arg(file, error));
        return;
    }
    if (OnMessage)
        OnMessage(QStringLiteral("SNR results exported to ") + file, false);
}

void TSnrForm::closeEvent(QCloseEvent *event)
{
    // A measurement nobody watches is not finished behind the user's back.
    const auto step = Measurement.Step();
    if (step == TSnrMeasurement::TStep::Noise || step == TSnrMeasurement::TStep::Touch)
        CancelButtonClick();
    // Only collecting steps are cancelled; in AwaitTouch or Done the measurement and its results
    // are left as they are.
    QWidget::closeEvent(event);
}
