/*
 * Builds the SAR UI page as eight TPairedRow controls in one grid, each ranging from 0 to its
 * row's maximum with an optional derived label, and copies them to and from a TSarUIFields record.
 * Rows are addressed by index, so the rows table, Fill and Show must list the fields in the same
 * order. Any row's edit is passed to the page's OnChange.
 */
#include "settings/SarUIPage.h"

#include "settings/DerivedLabels.h"
#include "settings/PageKit.h"
#include "settings/PairedRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TSarUIPage::TSarUIPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *group = PageKit::Group(this, "SarSettingsGroup", "Settings");
    auto *grid = new QGridLayout(group);
    struct Row { const char *caption; const char *name; int max; TPairedRow::TDerive derive; const char *initial; };
    // Rows without a derived value pass an empty TDerive and no text; the texts given match a
    // starting value of 0, as 0 × 500 ms is 0ms and 0 × 4 is 0.
    const Row rows[8] = {
        {"Quick Release Detection Beta", "SarQrBeta", 7, {}, ""},
        {"Slow Movement Filter Beta Offset", "SarSlowBeta", 7, {}, ""},
        {"LTA Halt Timeout In No Prox (x500ms)", "SarLtaHalt", 15, DerivedLabels::HalfSeconds, "0ms"},
        {"Movement Detection Threshold", "SarMoveTh", 15, {}, ""},
        {"Quick Release Detection Threshold (x4)", "SarQrTh", 255, DerivedLabels::TimesFour, "0"},
        {"Filter Halt Threshold Value", "SarFilterHalt", 255, {}, ""},
        {"Proximity Threshold Value", "SarProxTh", 255, {}, ""},
        {"Quick Release Halt Time (x500ms)", "SarQrHalt", 255, DerivedLabels::HalfSeconds, "0ms"},
    };
    for (int i = 0; i < 8; ++i) {
        const Row &r = rows[i];
        // Every row runs from 0 and starts at 0, in line with the all-zero reset of the SAR UI
        // registers.
        Rows[size_t(i)] = std::make_unique<TPairedRow>(grid, i, r.caption, 0, r.max, 0, r.name, QString(), r.derive,
                                                       r.initial);
        Rows[size_t(i)]->OnChange = [this] { if (OnChange) OnChange(); };
        // Long captions: a shorter slider keeps the page within the window.
        Rows[size_t(i)]->Slider()->setMinimumWidth(110);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(4, 56);

    ReadAllButton = PageKit::Button(this, "ReadSarUIButton", "Read All");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();
    layout->addWidget(ReadAllButton, 0, Qt::AlignRight);
}

// Defined here because unique_ptr needs TPairedRow complete to delete the rows.
TSarUIPage::~TSarUIPage() = default;

void TSarUIPage::Fill(TSarUIFields &f) const
{
    f.QuickReleaseBeta = Rows[0]->Value();
    f.SlowMovementBetaOffset = Rows[1]->Value();
    f.LtaHaltTimeout = Rows[2]->Value();
    f.MovementThreshold = Rows[3]->Value();
    f.QuickReleaseThreshold = Rows[4]->Value();
    f.FilterHaltThreshold = Rows[5]->Value();
    f.ProximityThreshold = Rows[6]->Value();
    f.QuickReleaseHaltTime = Rows[7]->Value();
}

void TSarUIPage::Show(const TSarUIFields &f)
{
    // Gathered into an array so one loop sets the rows in the order Fill reads them.
    const int values[8] = {f.QuickReleaseBeta,    f.SlowMovementBetaOffset, f.LtaHaltTimeout,
                           f.MovementThreshold,   f.QuickReleaseThreshold,  f.FilterHaltThreshold,
                           f.ProximityThreshold,  f.QuickReleaseHaltTime};
    for (int i = 0; i < 8; ++i)
        Rows[size_t(i)]->SetValue(values[i]);
}
