#pragma once
// The "Scope" window: the streamed counts, long-term averages and wheel values against
// the sample number. The main window feeds it once per displayed sample through the
// ILiveScope interface; its own 100 ms timer hands the buffered points to the chart and
// scrolls, and rescales the Y axis every 21st tick while "Auto Scale" is ticked.
// The points live in TScopeBuffers, the chart is TScopeChart, the cursors and statistics
// under it are TScopeCursorPanel's, the saved section is ScopeSettingsFile's.

#include "scope/LiveScope.h"
#include "scope/ScopeBuffers.h"
#include "scope/ScopeSettings.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TScopeChart;
class TScopeCursorPanel;
class TScopeSwatch;

// The window's own state, under the names the rest of the program knows them by.
struct TScopeState {
    int FXPos = 0;          // X (sample number) of the next sample
    int FPrevXPos = 0;      // FXPos at the previous redraw
    int FXRange = 600;      // width of the visible X window in samples
    bool FActiveChannels = true;
    bool FNoUpdate = false; // redraw suppressed
    double FZoomX = 0;      // bottom-axis minimum at a left release before any zoom
    int AutoScaleCount = 20;
};

class TScopeForm : public QWidget, public ILiveScope {
    Q_OBJECT
public:
    static constexpr int SeriesCount = TScopeBuffers::SeriesCount;
    static constexpr int DesignWidth = 980;
    static constexpr int DesignHeight = 680;
    // The least room the chart keeps when the window is made small.
    static constexpr int MinChartWidth = 320;
    static constexpr int MinChartHeight = 240;

    explicit TScopeForm(QWidget *parent = nullptr);
    ~TScopeForm() override;

    // ---- What the main window asks and tells (each hook tested before use) ----
    std::function<bool()> IsStreaming;
    std::function<bool()> IsDeltaOnly;                 // the baseline view is on
    std::function<bool(int Channel)> IsMainChannelTicked;
    std::function<void(const QString &Text, bool IsError)> OnMessage;
    // The colour dialog, preset to a swatch's colour; an invalid colour means cancelled.
    std::function<QColor(const QColor &Current)> ChooseColour;
    QString IniFilePath;

    // A version-1.1 chip: the filtered-wheel and interval traces can be chosen.
    void SetV11(bool On);
    // The prox/touch picture beside CH0 (Index 0) or CH1 (Index 1).
    void LoadImageScope(const QPixmap &Picture, int Index);

    // ---- ILiveScope ----
    bool FActiveChannels() const override { return State.FActiveChannels; }
    bool WheelDegreesTicked() const override;
    bool CountChecked(int Channel) const override;
    void StartUpdateTimer() override;
    void StopUpdateTimer() override;
    void IncNrOfChartPoints() override { ++Buffers.FNrOfChartPoints; }
    int FXPos() const override { return State.FXPos; }
    void IncXPos() override { ++State.FXPos; }
    void AddXY(int SeriesNr, int X, int Y) override { Buffers.AddXY(SeriesNr, X, Y); }
    void AddXY(int SeriesNr, double X, double Y) override { Buffers.AddXY(SeriesNr, X, Y); }
    void BaselineView(bool On) override;

    // ---- Handlers ----
    void UpdateTimerTimer();
    void CheckActiveChannels();
    void Rescale();
    void ResetScopeAxes();
    void ResetScopeViewClick();
    void RestartScopeClick();
    void SetYMaxClick();
    void SetYMinClick();
    void SetYIncClick();
    void SetXRangeClick();
    void SaveImageClick();
    void ExportCsvClick();
    // A colour swatch released: slot is its colour slot (0 .. 8).
    void SwatchClick(int Slot);
    // Every trace takes the colour of its slot.
    void ApplyScopeColors();
    // The trace is shown: its scope box and, for counts and LTAs, the main window's channel box.
    bool SeriesShown(int SeriesNr) const;
    // The current settings as they are saved.
    TScopeSettings CurrentSettings() const;

    TScopeState State;
    TScopeBuffers Buffers;
    std::array<uint32_t, TScopeSettings::ColorSlots> FScopeColors{};
    bool FSetupFormIni = true;
    bool FFormActivated = false;
    QTimer UpdateTimer;

    // Controls named by the program's design.
    TScopeChart *ScopeGraph = nullptr;
    // Cursors and statistics under the chart.
    TScopeCursorPanel *CursorPanel = nullptr;
    std::array<QCheckBox *, 6> CurChecks{};  // CH0CurCheck .. CH5CurCheck
    std::array<QCheckBox *, 2> LTAChecks{};  // CH0LTACheck, CH1LTACheck
    QCheckBox *CountsAllCheck = nullptr;
    QCheckBox *LTAAllCheck = nullptr;
    QCheckBox *WheelCheck = nullptr;
    QCheckBox *Wheel2Check = nullptr;
    QCheckBox *WheelIntervalCheck = nullptr;
    QCheckBox *AutoScaleCheck = nullptr;
    QCheckBox *XCoorCheck = nullptr;
    QCheckBox *YCoorCheck = nullptr;
    std::array<TScopeSwatch *, 6> CurSwatches{};
    std::array<TScopeSwatch *, 2> LTASwatches{};
    TScopeSwatch *WheelSwatch = nullptr;
    TScopeSwatch *Wheel2Swatch = nullptr;
    TScopeSwatch *WheelIntervalSwatch = nullptr;
    std::array<QLabel *, 2> PTShapes{};      // CH0PTShape, CH1PTShape
    QPushButton *ResetScopeButton = nullptr;
    QPushButton *RescaleButton = nullptr;
    QPushButton *RestartScopeButton = nullptr;
    QLineEdit *YMaxEdit = nullptr;
    QLineEdit *YMinEdit = nullptr;
    QSpinBox *YIncSpin = nullptr;
    QSpinBox *XRangeSpin = nullptr;
    QPushButton *SetYMaxButton = nullptr;
    QPushButton *SetYMinButton = nullptr;
    QPushButton *SetYIncButton = nullptr;
    QPushButton *SetXRangeButton = nullptr;
    QPushButton *SaveImageButton = nullptr;
    QPushButton *ExportCsvButton = nullptr;
    QLabel *CoorLabel = nullptr;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateSidePanel();
    // The window's minimum: a readable chart beside the whole side panel.
    void FitMinimumSize();
    void FormActivate();
    void ApplySettings(const TScopeSettings &Settings);
    void AllChecksClick(QCheckBox *All);
    // "Set Y Max" (Maximum) or "Set Y Min": a whole number that keeps minimum below maximum.
    void SetYLimit(bool Maximum);
    // The bottom axis back to the sliding window of the latest samples.
    void ResetXAxis();
    // "Set Y Max" and "Set Y Min" show the Y axis as it is.
    void ShowYRange();
    void ShowCoordinates(double X, double Y);
    void RefreshCoordinates();
    void Message(const QString &Text, bool IsError) const;
    bool MainTicked(int Channel) const { return !IsMainChannelTicked || IsMainChannelTicked(Channel); }
    bool V11() const { return FV11; }

    bool FV11 = false;
    QScrollArea *FPanelScroll = nullptr;
    int FRunLeft = 0;
    int FRunTop = 0;
    bool FRunLTApply = false;
};

extern TScopeForm *ScopeForm;
