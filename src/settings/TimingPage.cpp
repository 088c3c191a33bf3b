/*
 * Builds the "Report Rates & Timings" page as six slider rows in one grid, and forwards every
 * row's edit to the page's single OnChange. Fill copies each row's value into a TTimFields, and
 * Show writes the fields back to the rows. The ProxCFG1 and RDY Timeout rows start hidden until
 * SetEngineering or SetV11 turns them on.
 */
#include "settings/TimingPage.h"

#include "settings/DerivedLabels.h"
#include "settings/PageKit.h"
#include "settings/PairedRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TTimingPage::TTimingPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *group = PageKit::Group(this, "TimingGroup", "Report Rates && Timings");
    auto *grid = new QGridLayout(group);
    NormalRate = std::make_unique<TPairedRow>(grid, 0, "Normal Mode Report Rate", 0, 255, 0, "NormalRate", "x16ms",
                                              DerivedLabels::ReportRate, "0ms");
    LowPowerRate = std::make_unique<TPairedRow>(grid, 1, "Low Power Report Rate", 0, 255, 0, "LowPowerRate", "x16ms",
                                                DerivedLabels::ReportRate, "0ms");
    UltraLowPowerRate = std::make_unique<TPairedRow>(grid, 2, "Ultra Low Power Report Rate", 0, 255, 0, "UlpRate",
                                                     "x16ms", DerivedLabels::UltraLowPowerRate, "0ms");
    ModeTime = std::make_unique<TPairedRow>(grid, 3, "Mode Time", 0, 255, 0, "ModeTime", "x500ms",
                                            DerivedLabels::ModeTime, "0ms");
    ProxCfg1 = std::make_unique<TPairedRow>(grid, 4, "ProxCFG1", 0, 255, 0, "ProxCfg1", "x16ms");
    RdyTimeout = std::make_unique<TPairedRow>(grid, 5, "RDY Timeout Period", 0, 255, 0, "RdyTimeout", "x0.32ms",
                                              DerivedLabels::RdyTimeout, "0ms");
    // Normal and low power rates are in plain milliseconds; their unit label stays hidden.
    NormalRate->Unit()->hide();
    LowPowerRate->Unit()->hide();
    ProxCfg1->Unit()->hide();
    // Only column 1 stretches with the window, while columns 3 and 4 keep at least 48 and 64
    // pixels.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 48);
    grid->setColumnMinimumWidth(4, 64);

    for (TPairedRow *row : {NormalRate.get(), LowPowerRate.get(), UltraLowPowerRate.get(), ModeTime.get(),
                            ProxCfg1.get(), RdyTimeout.get()}) {
        // OnChange is tested on each edit, not at construction, so a handler assigned after the
        // page is built is still called.
        row->OnChange = [this] { if (OnChange) OnChange(); };
        // Long captions and two labels per row: a shorter slider keeps the page within the window.
        row->Slider()->setMinimumWidth(110);
    }

    ReadAllButton = PageKit::Button(this, "ReadAllTimingsButton", "Read All");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addWidget(ReadAllButton, 0, Qt::AlignRight);
    // Both optional rows start hidden and stay so until SetEngineering(true) or SetV11(true).
    SetEngineering(false);
    SetV11(false);
}

TTimingPage::~TTimingPage() = default;

void TTimingPage::SetEngineering(bool on)
{
    ProxCfg1->SetVisible(on);
    // The unit label is hidden again after the visibility change, so ProxCFG1 keeps no unit, as
    // the constructor set it.
    ProxCfg1->Unit()->hide();
}

void TTimingPage::SetV11(bool on)
{
    RdyTimeout->SetVisible(on);
}

void TTimingPage::Fill(TTimFields &f) const
{
    // Every row is read whether it is shown or not, so hidden ProxCFG1 and RDY Timeout values
    // still reach the fields.
    f.NormalReportRate = NormalRate->Value();
    f.LowPowerReportRate = LowPowerRate->Value();
    f.UltraLowPowerReportRate = UltraLowPowerRate->Value();
    f.ModeTime = ModeTime->Value();
    f.ProxCfg1 = ProxCfg1->Value();
    f.RdyTimeout = RdyTimeout->Value();
}

void TTimingPage::Show(const TTimFields &f)
{
    NormalRate->SetValue(f.NormalReportRate);
    LowPowerRate->SetValue(f.LowPowerReportRate);
    UltraLowPowerRate->SetValue(f.UltraLowPowerReportRate);
    ModeTime->SetValue(f.ModeTime);
    ProxCfg1->SetValue(f.ProxCfg1);
    RdyTimeout->SetValue(f.RdyTimeout);
}
