/*
 * Builds the Kinterra UI page from five TPairedRow controls in three groups, two thresholds per
 * channel and one halt time, and copies their values to and from a TPxsUIFields record. The page
 * owns the rows through unique_ptr, and any row's edit is passed to the page's OnChange.
 */
#include "settings/PxsUIPage.h"

#include "settings/DerivedLabels.h"
#include "settings/PageKit.h"
#include "settings/PairedRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageKit;

TPxsUIPage::TPxsUIPage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *prox = Group(this, "ProxThresholdGroup", "Prox Threshold");
    auto *proxGrid = new QGridLayout(prox);
    // The starting values 4, 16, 16, 16 and 4 equal the reset values of PXS_UI_SETTINGS_0..4 in
    // the register map.
    Prox0 = std::make_unique<TPairedRow>(proxGrid, 0, "CH0", 1, 255, 4, "ProxTh0");
    Prox1 = std::make_unique<TPairedRow>(proxGrid, 1, "CH1", 1, 255, 16, "ProxTh1");

    QGroupBox *touch = Group(this, "TouchThresholdGroup", "Touch Thresholds");
    auto *touchGrid = new QGridLayout(touch);
    // The starting label follows from the starting value: 16/256 is 6.25%.
    Touch0 = std::make_unique<TPairedRow>(touchGrid, 0, "CH0", 1, 255, 16, "TouchTh0", QString(),
                                          DerivedLabels::Percentage, "6.25%");
    Touch1 = std::make_unique<TPairedRow>(touchGrid, 1, "CH1", 1, 255, 16, "TouchTh1", QString(),
                                          DerivedLabels::Percentage, "6.25%");

    QGroupBox *halt = Group(this, "HaltTimeGroup", "Kinterra Discrete UI Halt Time");
    auto *haltGrid = new QGridLayout(halt);
    // 4 × 500 ms gives the starting label 2000ms.
    HaltTime = std::make_unique<TPairedRow>(haltGrid, 0, "Time", 1, 255, 4, "HaltTime", "x 500ms",
                                            DerivedLabels::HalfSeconds, "2000ms");

    // Thresholds name their channel; the screen reader hears which threshold it is.
    Prox0->SetAccessibleName("Prox Threshold CH0");
    Prox1->SetAccessibleName("Prox Threshold CH1");
    Touch0->SetAccessibleName("Touch Threshold CH0");
    Touch1->SetAccessibleName("Touch Threshold CH1");
    HaltTime->SetAccessibleName("Kinterra Discrete UI Halt Time");

    // The same column widths in all three groups keep the sliders aligned.
    for (QGridLayout *g : {proxGrid, touchGrid, haltGrid}) {
        g->setColumnMinimumWidth(0, 40);
        // Column 1 takes all spare width.
        g->setColumnStretch(1, 1);
        g->setColumnMinimumWidth(3, 50);
        g->setColumnMinimumWidth(4, 64);
    }

    ReadAllButton = Button(this, "ReadPxsUIButton", "Read All");
    ReadAllButton->setAccessibleDescription("Read the Kinterra UI settings from the device");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prox);
    layout->addWidget(touch);
    layout->addWidget(halt);
    layout->addStretch();
    // The stretch above pushes the button to the bottom; nothing in this file connects its click.
    layout->addWidget(ReadAllButton, 0, Qt::AlignRight);

    for (TPairedRow *row : {Prox0.get(), Prox1.get(), Touch0.get(), Touch1.get(), HaltTime.get()})
        row->OnChange = [this] { if (OnChange) OnChange(); };
}

// Defined here, where PairedRow.h makes TPairedRow complete, because unique_ptr needs the full
// type to delete the rows.
TPxsUIPage::~TPxsUIPage() = default;

void TPxsUIPage::Fill(TPxsUIFields &f) const
{
    // Index 0 is CH0 and index 1 is CH1, as Show reads them back.
    f.ProxThreshold = {Prox0->Value(), Prox1->Value()};
    f.TouchThreshold = {Touch0->Value(), Touch1->Value()};
    f.HaltTime = HaltTime->Value();
}

void TPxsUIPage::Show(const TPxsUIFields &f)
{
    Prox0->SetValue(f.ProxThreshold[0]);
    Prox1->SetValue(f.ProxThreshold[1]);
    Touch0->SetValue(f.TouchThreshold[0]);
    Touch1->SetValue(f.TouchThreshold[1]);
    HaltTime->SetValue(f.HaltTime);
}
