/*
 * Builds the live display widget and ties it to its TLiveDisplayModel. The constructor lays out
 * the buttons, bar graph and channel strip, points FLabels at the strip's and flags group's labels
 * by LiveLabel index, and wires boxes, buttons and the four timers to the handler methods.
 * Per-packet calls let the model record what changed; ApplyChanges then copies only the flagged
 * labels and pictures into the widgets. The timer handlers decide when that copy runs. Commands,
 * channel writes, messages and scope pictures leave only through the std::function hooks, and an
 * unset hook makes its action do nothing.
 */
#include "live/LiveDisplay.h"

#include "live/BarGraph.h"
#include "live/ChannelStrip.h"
#include "live/FlagsEventsGroup.h"
#include "scope/LiveScope.h"
#include "platform/Clock.h"
#include "widgets/TvxFont.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <bit>

namespace {

QPushButton *CommandButton(const QString &Name, const QString &Caption, QWidget *Parent)
{
    // Tab focus only, so clicking a command button does not take keyboard focus from other
    // controls.
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(Name);
    b->setFont(TahomaPixelFont(11, true));
    b->setMinimumSize(92, 26);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

TLiveDisplay::TLiveDisplay(QWidget *parent, QWidget *FlagsParent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LiveDisplay"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(2);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    RedoATIBtn = CommandButton(QStringLiteral("RedoATIBtn"), QStringLiteral("Redo ATI"), this);
    ReseedBtn = CommandButton(QStringLiteral("ReseedBtn"), QStringLiteral("Reseed"), this);
    SoftResetButton = CommandButton(QStringLiteral("SoftResetButton"), QStringLiteral("Soft Reset"), this);
    AckResetButton = CommandButton(QStringLiteral("AckResetButton"), QStringLiteral("Show Reset"), this);
    for (QPushButton *b : {RedoATIBtn, ReseedBtn, SoftResetButton, AckResetButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    BarGraph = new TBarGraph(this);
    BarGraph->setMinimumHeight(180);
    layout->addWidget(BarGraph, 1);
    ChannelStrip = new TChannelStrip(this);
    layout->addWidget(ChannelStrip);

    // FLabels must be filled before ApplyChanges runs at the end of the constructor, because
    // ApplyChanges writes through these pointers by label index.
    FlagsGroup = new TFlagsEventsGroup(FlagsParent ? FlagsParent : this);
    if (!FlagsParent)
        FlagsGroup->hide();

    for (int n = 0; n < 8; ++n)
        FLabels[LiveLabel::CS0 + n] = ChannelStrip->CSLbls[n];
    for (int n = 0; n < TLiveDisplayModel::ChannelCount; ++n) {
        FLabels[LiveLabel::LTA0 + n] = ChannelStrip->LTALbls[n];
        FLabels[LiveLabel::DT0 + n] = ChannelStrip->DTLbls[n];
    }
    FLabels[LiveLabel::Reset] = FlagsGroup->ResetLabel;
    FLabels[LiveLabel::LP] = FlagsGroup->LPLabel;
    FLabels[LiveLabel::PowerModes] = FlagsGroup->PowerModesLabel;
    FLabels[LiveLabel::ATIB] = FlagsGroup->ATIBLabel;
    FLabels[LiveLabel::NPSeg] = FlagsGroup->NPSegLabel;
    for (int e = 0; e < TLiveDisplayModel::EventCount; ++e)
        FLabels[LiveLabel::Event0 + e] = FlagsGroup->EventLabels[e];

    // Every channel starts with the "none" picture before any packet arrives.
    for (int n = 0; n < TLiveDisplayModel::ChannelCount; ++n)
        LoadImage(FPictures.NonePNG(), n);
    // All eight boxes keep FModel.FChecked in step through toggled, which also fires when code
    // sets a box. Only the channel boxes below ChannelCount trigger a device write, and that
    // happens through clicked, which fires only for a user's click.
    for (int n = 0; n < 8; ++n) {
        QCheckBox *box = ChannelStrip->CHChecks[n];
        FModel.FChecked[n] = box->isChecked();
        connect(box, &QCheckBox::toggled, this, [this, n](bool on) { FModel.FChecked[n] = on; });
        if (n < TLiveDisplayModel::ChannelCount)
            connect(box, &QCheckBox::clicked, this, [this] { CH0CheckClick(); });
    }
    connect(ChannelStrip->AllCHsCheck, &QCheckBox::clicked, this, [this] { AllCHsCheckClick(); });
    connect(RedoATIBtn, &QPushButton::clicked, this, [this] { RedoATIBtnClick(); });
    connect(ReseedBtn, &QPushButton::clicked, this, [this] { ReseedBtnClick(); });
    connect(SoftResetButton, &QPushButton::clicked, this, [this] { SoftResetButtonClick(); });
    connect(AckResetButton, &QPushButton::clicked, this, [this] { AckResetButtonClick(); });

    BarTimer.setObjectName(QStringLiteral("BarTimer"));
    BarTimer.setInterval(BarTimerInterval);
    EventTimer.setObjectName(QStringLiteral("EventTimer"));
    EventTimer.setInterval(EventTimerInterval);
    RePosTimer.setObjectName(QStringLiteral("RePosTimer"));
    RePosTimer.setInterval(RePosTimerInterval);
    RePosTimer.setSingleShot(true);
    LabelTimer.setObjectName(QStringLiteral("LabelTimer"));
    LabelTimer.setInterval(LabelTimerInterval);
    LabelTimer.setSingleShot(true);
    connect(&BarTimer, &QTimer::timeout, this, [this] { BarTimerTimer(); });
    connect(&EventTimer, &QTimer::timeout, this, [this] { EventTimerTimer(); });
    connect(&RePosTimer, &QTimer::timeout, this, [this] { RePosTimerTimer(); });
    connect(&LabelTimer, &QTimer::timeout, this, [this] { LabelTimerTimer(); });
    // Frames start on, so the first frame draws the initial graph. After IdleFramesBeforeRest idle
    // frames the timer rests.
    StartFrames();

    // Pushes the model's initial texts ("N/A", "No", event captions) and colours into the labels
    // it has just mapped.
    ApplyChanges();
}

TLiveDisplay::~TLiveDisplay() = default;

// ---- Per packet ----

void TLiveDisplay::UpdateLabels(const TLiveValues &V)
{
    FModel.UpdateLabels(V, Platform::TickCount());
    // At a thousand packets a second the labels would be drawn far more often than a
    // screen can show them. While the graph moves they change in its frame, so that the
    // window is drawn and sent to the screen once; otherwise at once, then at most once
    // a LabelTimer period.
    if (FFramesOn || LabelTimer.isActive()) {
        FLabelsWaiting = true;
        WakeFrames();
    } else {
        ApplyChanges();
        LabelTimer.start();
    }
    if (FModel.TakeEventTimerRequest() && !EventTimer.isActive())
        EventTimer.start();
}

void TLiveDisplay::UpdateGraphs(const TLiveValues &V)
{
    FModel.UpdateGraphs(V, FScope);
    BarGraph->Fill(FModel.Series1(), FModel.Series2());
    WakeFrames();
}

void TLiveDisplay::ApplyChanges()
{
    // Walks the set bits from the lowest: countr_zero gives the label index, and bits &= bits - 1
    // clears that bit. For example, 0b1010 updates label 1 and then label 3. The text is taken
    // with its stored length, because the model's buffer is not terminated.
    for (uint64_t bits = FModel.TakeTextChanges(); bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        const TLabelLook &look = FModel.Label(i);
        FLabels[i]->setText(QString::fromLatin1(look.Text.data(), look.Length));
    }
    for (uint64_t bits = FModel.TakeColourChanges(); bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        TFlagsEventsGroup::PaintLabel(FLabels[i], FModel.Label(i).Font, FModel.Label(i).Back);
    }
    for (unsigned bits = FModel.TakePictureChanges(); bits; bits &= bits - 1) {
        const int n = std::countr_zero(bits);
        // Pictures are shown from the model's current FResources, so only the final state of a
        // channel counts, not each change in between.
        ShowPicture(n, FModel.FResources[n]);
    }
}

void TLiveDisplay::ShowPicture(int Channel, TRecourceStatus State)
{
    LoadImage(FPictures.Picture(State), Channel);
    // Only channels 0 and 1 have a scope picture, and the hook is optional.
    if (Channel < 2 && OnLoadImageScope)
        OnLoadImageScope(FPictures.ScopePicture(State), Channel);
}

// ---- Display control ----

void TLiveDisplay::LoadImage(const QPixmap &Picture, int Index)
{
    // Out-of-range indices are ignored rather than indexing CHPTShapes.
    if (Index >= 0 && Index < TLiveDisplayModel::ChannelCount)
        ChannelStrip->CHPTShapes[Index]->setPixmap(Picture);
}

void TLiveDisplay::SetGraphBackImage(const QPixmap &Picture)
{
    BarGraph->SetBackImage(Picture);
    BarGraph->ForceRepaint();
}

void TLiveDisplay::ClearGraphBackImage()
{
    BarGraph->ClearBackImage();
    BarGraph->ForceRepaint();
}

void TLiveDisplay::StartDisplay()
{
    // The pictures are applied at once, so "none" shows even if no packet follows. Frames are then
    // turned on again, so the cleared bars get drawn.
    FModel.ResetPictures();
    ApplyChanges();
    BarGraph->ClearSeries();
    StartFrames();
}

void TLiveDisplay::StartFrames()
{
    FFramesOn = true;
    WakeFrames();
}

void TLiveDisplay::WakeFrames()
{
    // WakeFrames does nothing while frames are off, which keeps a paused display from restarting
    // the timer on a late packet or a settings change. It also does nothing while the timer
    // already runs, so FRestingFrames is reset only when the timer starts again.
    if (!FFramesOn || BarTimer.isActive())
        return;
    FRestingFrames = 0;
    BarTimer.start();
}

void TLiveDisplay::RestFrames()
{
    // OnFramesStopped is called on every rest as well as on a stop, so reports waiting for a frame
    // are not kept waiting for one.
    BarTimer.stop();
    if (OnFramesStopped)
        OnFramesStopped();
}

void TLiveDisplay::StopFrames()
{
    FFramesOn = false;
    RestFrames();
    // The last packet's frame is shown whole: a paused display holds what came last.
    if (FLabelsWaiting) {
        FLabelsWaiting = false;
        ApplyChanges();
    }
    BarGraph->Repaint(true);
}

void TLiveDisplay::SetEngineeringMode(bool On)
{
    FModel.SetEngineeringMode(On);
    ChannelStrip->SetEngineeringMode(On);
    // Engineering mode adds two extra bars. RePosTimer then lines the strip up again with the new
    // bar positions once the graph has been laid out.
    BarGraph->SetBarPositions(On ? 8 : 6);
    BarGraph->Fill(FModel.Series1(), FModel.Series2());
    WakeFrames();
    RePosTimer.start();
}

void TLiveDisplay::SetLeftAxis(double Min, double Max, double Increment)
{
    BarGraph->SetLeftAxis(Min, Max, Increment);
    // Paused or powered off, no frame draws: the new range shows at once.
    if (FFramesOn)
        WakeFrames();
    else
        BarGraph->ForceRepaint();
}

void TLiveDisplay::Delta(bool BaselineView, bool CountSamples, bool LTAs)
{
    if (BaselineView) {
        // Baseline view shows -100 to 500 in steps of 50. The normal view below shows 0 to 1500 in
        // steps of 100. Both ranges replace whatever SetLeftAxis set before.
        BarGraph->SetLeftAxis(-100, 500, 50);
        if (FScope)
            FScope->BaselineView(true);
        FModel.FDeltaOnly = true;
        const auto error = [this](const char *Text) {
            if (OnMessage)
                OnMessage(QString::fromLatin1(Text), true);
        };
        // Each missing block sends its own pair of error messages. If both are off, four messages
        // go out.
        if (!CountSamples) {
            error("Count Samples are disabled");
            error("Unable to calculate deltas!");
        }
        if (!LTAs) {
            error("Long Term Averages are disabled");
            error("Unable to calculate deltas!");
        }
    } else {
        BarGraph->SetLeftAxis(0, 1500, 100);
        if (FScope)
            FScope->BaselineView(false);
        FModel.FDeltaOnly = false;
    }
    WakeFrames();
}

void TLiveDisplay::RepositionBarLabels()
{
    // Draw once so that the axes are current before reading their pixel positions.
    BarGraph->ForceRepaint();
    std::array<int, TChannelStrip::BarCount> x{};
    for (int k = 0; k < TChannelStrip::BarCount; ++k)
        x[k] = ChannelStrip->mapFrom(this, BarGraph->mapTo(this, QPoint(BarGraph->XPixel(k), 0))).x();
    ChannelStrip->Place(x, FModel.FEngineeringMode ? 8 : 6);
}

// ---- Handlers ----

void TLiveDisplay::BarTimerTimer()
{
    // OnFrame runs before anything is drawn, so the reports are handed over at the start of every
    // frame.
    if (OnFrame)
        OnFrame();
    // busy is read before ApplyChanges clears FLabelsWaiting. Otherwise a frame that applied label
    // texts would count as idle.
    const bool busy = FLabelsWaiting || BarGraph->HasChanges();
    if (FLabelsWaiting) {
        FLabelsWaiting = false;
        ApplyChanges();
    }
    BarGraph->Repaint();
    // A stream that stops, or none at all, leaves nothing to draw: the timer rests (and
    // the reports stop waiting for frames) until a packet or a setting changes the view.
    if (busy)
        FRestingFrames = 0;
    else if (++FRestingFrames >= IdleFramesBeforeRest && BarTimer.isActive())
        RestFrames();
}

void TLiveDisplay::EventTimerTimer()
{
    // Stopped first and restarted only in event mode. Leaving event mode therefore ends the timer
    // after one last expiry pass.
    EventTimer.stop();
    FModel.ExpireEvents(Platform::TickCount());
    ApplyChanges();
    if (FModel.FEventMode)
        EventTimer.start();
}

void TLiveDisplay::LabelTimerTimer()
{
    // If nothing waited, the timer is not restarted. The next packet then finds it inactive and
    // applies its labels at once.
    if (!FLabelsWaiting)
        return;
    FLabelsWaiting = false;
    ApplyChanges();
    LabelTimer.start();
}

void TLiveDisplay::RePosTimerTimer()
{
    // RePosTimer is single-shot. Since starting an active QTimer restarts it, a burst of resizes
    // leads to a single reposition 50 ms after the last one.
    RePosTimer.stop();
    RepositionBarLabels();
}

void TLiveDisplay::RunChipCommand(TChipCommand Command)
{
    if (OnChipCommand)
        OnChipCommand(Command);
}

void TLiveDisplay::RedoATIBtnClick() { RunChipCommand(TChipCommand::ccRedoATI); }
void TLiveDisplay::ReseedBtnClick() { RunChipCommand(TChipCommand::ccReseed); }
void TLiveDisplay::SoftResetButtonClick() { RunChipCommand(TChipCommand::ccSoftReset); }

void TLiveDisplay::AckResetButtonClick()
{
    // Stays disabled until the chip reports its reset or the power goes off.
    if (OnChipCommand && OnChipCommand(TChipCommand::ccAckReset))
        AckResetButton->setEnabled(false);
}

void TLiveDisplay::CH0CheckClick()
{
    // No write happens while settings code sets the boxes, or while the power check fails. That
    // check shows its own message.
    if (IsLoadingSettings && IsLoadingSettings())
        return;
    if (!OnCheckDevicePower || !OnCheckDevicePower())
        return;
    // ChannelsClicked marks every ticked channel's picture out of date, so the next packet assigns
    // it again.
    const uint8_t mask = FModel.ChannelsClicked();
    if (OnWriteActiveChannels)
        OnWriteActiveChannels(mask);
    // Unticked channels that still show a picture are set to "none" on screen straight away.
    for (int n = 0; n < TLiveDisplayModel::ChannelCount; ++n)
        if (!FModel.FChecked[n] && FModel.FResources[n] != TRecourceStatus::rsNone)
            ShowPicture(n, TRecourceStatus::rsNone);
}

void TLiveDisplay::AllCHsCheckClick()
{
    const bool all = ChannelStrip->AllCHsCheck->isChecked();
    // Setting the boxes by code raises no click, so the channels are written once below.
    for (int n = 0; n < TLiveDisplayModel::ChannelCount; ++n)
        ChannelStrip->CHChecks[n]->setChecked(all);
    // The boxes are now set, so one CH0CheckClick writes the whole mask. Ticking all channels also
    // runs Redo ATI.
    CH0CheckClick();
    if (all)
        RedoATIBtnClick();
}

void TLiveDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RePosTimer.start();
}

void TLiveDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RePosTimer.start();
}
