#pragma once
// The live display: the chip command buttons above the bar graph, the bar graph, the
// channel pictures, boxes and value labels under it, and the "Flags && Events" group,
// which the main window places in its left column. The packet handler calls
// UpdateLabels and UpdateGraphs once per packet; those only change what differs and
// never draw. While frames are on (streaming), BarTimer ends a frame every 33 ms: the
// labels take the latest texts and the graph redraws what changed (at most once a screen
// frame), so the window goes to the screen once a frame. A few frames with nothing to
// draw and the timer rests until something changes. With frames off the labels take a
// packet's texts at once unless they changed less than LabelTimer ago, then when it
// runs out. EventTimer puts lit event labels out
// in event mode and RePosTimer lines the controls up under the bars after a resize.
// Everything that reaches the chip, the message list or the scope leaves through hooks.

#include "live/ChannelPictures.h"
#include "live/LiveDisplayModel.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class ILiveScope;
class QLabel;
class QPushButton;
class TBarGraph;
class TChannelStrip;
class TFlagsEventsGroup;

// The four chip commands; each is carried by one device write as a bit of 0xD0.
enum class TChipCommand { ccRedoATI, ccReseed, ccSoftReset, ccAckReset };

class TLiveDisplay : public QWidget {
    Q_OBJECT
public:
    // Thirty frames a second: smooth to the eye, and each frame costs a round trip to the
    // display server besides the drawing, so faster frames cost the streaming program
    // most of its processor time.
    static constexpr int BarTimerInterval = 33;
    // Frames with nothing to draw before BarTimer rests.
    static constexpr int IdleFramesBeforeRest = 3;
    static constexpr int EventTimerInterval = 50;
    static constexpr int RePosTimerInterval = 50;
    // Without a moving graph the labels change at most this often.
    static constexpr int LabelTimerInterval = 25;

    // The flags group is created as a child of FlagsParent (the main window's left
    // column); without one it stays a hidden child of the display.
    explicit TLiveDisplay(QWidget *parent = nullptr, QWidget *FlagsParent = nullptr);
    ~TLiveDisplay() override;

    // ---- Pieces the main window places or reads ----
    TBarGraph *BarGraph = nullptr;
    TChannelStrip *ChannelStrip = nullptr;
    TFlagsEventsGroup *FlagsGroup = nullptr;
    QPushButton *RedoATIBtn = nullptr;
    QPushButton *ReseedBtn = nullptr;
    QPushButton *SoftResetButton = nullptr;
    QPushButton *AckResetButton = nullptr;
    QTimer BarTimer;
    QTimer EventTimer;
    QTimer RePosTimer;
    QTimer LabelTimer;

    TLiveDisplayModel &Model() { return FModel; }
    const TChannelPictures &Pictures() const { return FPictures; }
    bool FActiveChannels() const { return FModel.FActiveChannels; }
    bool FDeltaOnly() const { return FModel.FDeltaOnly; }

    // ---- Inputs ----
    void SetStreamBlocks(const TStreamBlocks &Blocks) { FModel.FBlocks = Blocks; }
    void SetEventMode(bool On) { FModel.FEventMode = On; }
    void SetEngineeringMode(bool On);
    void SetScope(ILiveScope *Scope) { FScope = Scope; }
    // The Settings window's "Y Axis Minimum/Maximum/Increment"; drawn at once while
    // frames are off.
    void SetLeftAxis(double Min, double Max, double Increment);

    // ---- Per packet ----
    void UpdateLabels(const TLiveValues &V);
    void UpdateGraphs(const TLiveValues &V);

    // ---- Display control ----
    void LoadImage(const QPixmap &Picture, int Index);
    void SetGraphBackImage(const QPixmap &Picture);
    void ClearGraphBackImage();
    // Start: pictures back to none, bars cleared, frames on. Stop, Pause and power-off
    // turn frames off.
    void StartDisplay();
    void StartFrames();
    void StopFrames();
    bool FramesOn() const { return FFramesOn; }
    // The baseline view from the Settings window's "Baseline View", "Count Samples" and
    // "Long Term Averages (LTA)" boxes.
    void Delta(bool BaselineView, bool CountSamples, bool LTAs);
    void RepositionBarLabels();

    // ---- Handlers ----
    void BarTimerTimer();
    void EventTimerTimer();
    void RePosTimerTimer();
    void LabelTimerTimer();
    void RedoATIBtnClick();
    void ReseedBtnClick();
    void SoftResetButtonClick();
    void AckResetButtonClick();
    void CH0CheckClick();
    void AllCHsCheckClick();

    // ---- Hooks ----
    // Set the command's request flag and run the device write; true when it succeeded.
    std::function<bool(TChipCommand Command)> OnChipCommand;
    // CheckDevicePower: false (after its own message) while the chip is off.
    std::function<bool()> OnCheckDevicePower;
    // FLoadingSettings: controls are being set by code.
    std::function<bool()> IsLoadingSettings;
    // Log and write [0xD1, Mask] to ACTIVE_CHS without stopping the stream.
    std::function<void(uint8_t Mask)> OnWriteActiveChannels;
    // First in every frame of BarTimer: reports that wait for the frame are handed over.
    std::function<void()> OnFrame;
    // BarTimer has stopped or rests: no frame hands reports over until it runs again.
    std::function<void()> OnFramesStopped;
    // LoadImageScope for channels 0 and 1.
    std::function<void(const QPixmap &Picture, int Index)> OnLoadImageScope;
    std::function<void(const QString &Text, bool IsError)> OnMessage;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ApplyChanges();
    // Runs BarTimer again if frames are on and it rests.
    void WakeFrames();
    void RestFrames();
    void ShowPicture(int Channel, TRecourceStatus State);
    void RunChipCommand(TChipCommand Command);

    TLiveDisplayModel FModel;
    TChannelPictures FPictures;
    ILiveScope *FScope = nullptr;
    std::array<QLabel *, LiveLabel::Count> FLabels{};
    bool FLabelsWaiting = false; // changes held back until the frame ends
    bool FFramesOn = false;
    int FRestingFrames = 0;      // frames in a row with nothing to draw
};
