/*
 * Builds the page of Kinterra settings shared by both channels as ten radio groups, copies them to
 * and from a TPxsSetupFields record, and reports any edit through OnChange. Each field holds the
 * chosen option's index, so Fill and Show are plain index copies in the same field order. The
 * SAR/PXS and HALL power save groups are hidden, yet Fill and Show still read and set them, so
 * their values pass through unchanged.
 */
#include "settings/PxsGlobalPage.h"

#include "settings/PageKit.h"
#include "widgets/TvxRadioGroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace PageKit;

TPxsGlobalPage::TPxsGlobalPage(QWidget *parent) : QWidget(parent)
{
    SarPxsRadio = Radio(this, "SarPxsRadio", "SAR / PXS",
                        {"SAR Disabled  -  (PXS Enalbed)", "SAR Enabled  -  (PXS Disabled)"}, 1, true);
    TwoSidedRadio = Radio(this, "TwoSidedRadio", "Two Sided Detection",
                          {"Bidirectional detection disabled ", "Bidirectional detection enabled "}, 1, true);
    DisableAcFilterRadio = Radio(this, "DisableAcFilterRadio", "Disable AC Filter",
                                 {"AC Filter Enabled", "AC Filter Disabled"}, 1, true);
    AutoAtiModeRadio = Radio(this, "AutoAtiModeRadio", "Auto ATI Mode",
                             {"ATI disabled ", "Partial ATI (all multipliers are fixed) ",
                              "Semi-Partial ATI (only coarse multipliers are fixed) ", "Full-ATI"},
                             1, true);

    QGroupBox *beta = Group(this, "BetaGroup", "Beta");
    // Fill stores the chosen index, not the caption, so index 0 of LtaBetaRadio stands for "7".
    LtaBetaRadio = Radio(beta, "LtaBetaRadio", "LTA Beta Value", {"7", "8", "9", "10"}, 2);
    AcFilterBetaRadio = Radio(beta, "AcFilterBetaRadio", "AC Filter Beta Value", {"1", "2", "3", "4"}, 2);
    auto *betaLayout = new QVBoxLayout(beta);
    betaLayout->addWidget(LtaBetaRadio);
    betaLayout->addWidget(AcFilterBetaRadio);
    betaLayout->addStretch();
    betaLayout->setContentsMargins(6, 4, 6, 4);
    betaLayout->setSpacing(2);

    QGroupBox *other = Group(this, "OtherGroup", "Other");
    CsCapSizeRadio = Radio(other, "CsCapSizeRadio", "CS Cap Size", {"Small", "Large"}, 2);
    ChargeFreqRadio = Radio(other, "PxsChargeFreqRadio", "Charge Frequency Divider", {"1/2", "1/4", "1/8", "1/16"}, 2);
    ProjectedBiasRadio = Radio(other, "ProjectedBiasRadio", "Projected Bias",
                               {QString::fromUtf8("2.5 µA"), QString::fromUtf8("5 µA"), QString::fromUtf8("10 µA"),
                                QString::fromUtf8("20 µA")},
                               2);
    HallPowerSaveRadio = Radio(other, "HallPowerSaveRadio", "HALL Power Save", DisabledEnabled(), 2);
    HallPowerSaveRadio->hide();
    auto *otherLayout = new QVBoxLayout(other);
    for (QWidget *w : {CsCapSizeRadio, ChargeFreqRadio, ProjectedBiasRadio, HallPowerSaveRadio})
        otherLayout->addWidget(w);
    otherLayout->addStretch();
    otherLayout->setContentsMargins(6, 4, 6, 4);
    otherLayout->setSpacing(2);

    // Row 0 keeps the hidden group, so the visible left column starts at row 1, level with the
    // beta group.
    SarPxsRadio->hide();
    auto *grid = new QGridLayout(this);
    grid->addWidget(SarPxsRadio, 0, 0);
    grid->addWidget(TwoSidedRadio, 1, 0);
    grid->addWidget(DisableAcFilterRadio, 2, 0);
    grid->addWidget(AutoAtiModeRadio, 3, 0);
    // Beta spans rows 1 to 2 and the other group rows 3 to 4; row 4's stretch takes spare height
    // so the groups stay at the top.
    grid->addWidget(beta, 1, 1, 2, 1);
    grid->addWidget(other, 3, 1, 2, 1);
    grid->setRowStretch(4, 1);
    grid->setVerticalSpacing(4);
    // Two columns of long captions: narrow margins keep the page within the window.
    grid->setHorizontalSpacing(4);
    grid->setContentsMargins(4, 9, 4, 9);
    // Extra width is shared 3:2, the left column taking more.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // Hidden groups forward their changes too; the lambda tests OnChange when it fires, so the
    // owner may assign it after construction, and nothing is called while it is empty.
    for (TTvxRadioGroup *r : {SarPxsRadio, TwoSidedRadio, DisableAcFilterRadio, AutoAtiModeRadio, LtaBetaRadio,
                              AcFilterBetaRadio, CsCapSizeRadio, ChargeFreqRadio, ProjectedBiasRadio,
                              HallPowerSaveRadio})
        PageKit::OnChange(r, [this] { if (OnChange) OnChange(); });
}

void TPxsGlobalPage::Fill(TPxsSetupFields &f) const
{
    // Picking "1/8" in ChargeFreqRadio, for example, gives ChargeFrequencyDivider = 2.
    f.SarEnabled = SarPxsRadio->ItemIndex();
    f.TwoSidedDetection = TwoSidedRadio->ItemIndex();
    f.DisableAcFilter = DisableAcFilterRadio->ItemIndex();
    f.AutoAtiMode = AutoAtiModeRadio->ItemIndex();
    f.LtaBeta = LtaBetaRadio->ItemIndex();
    f.AcFilterBeta = AcFilterBetaRadio->ItemIndex();
    f.CsCapSize = CsCapSizeRadio->ItemIndex();
    f.ChargeFrequencyDivider = ChargeFreqRadio->ItemIndex();
    f.ProjectedBias = ProjectedBiasRadio->ItemIndex();
    f.HallPowerSave = HallPowerSaveRadio->ItemIndex();
}

void TPxsGlobalPage::Show(const TPxsSetupFields &f)
{
    // Same fields as Fill, so Show after Fill sets every group back as it was.
    SarPxsRadio->SetItemIndex(f.SarEnabled);
    TwoSidedRadio->SetItemIndex(f.TwoSidedDetection);
    DisableAcFilterRadio->SetItemIndex(f.DisableAcFilter);
    AutoAtiModeRadio->SetItemIndex(f.AutoAtiMode);
    LtaBetaRadio->SetItemIndex(f.LtaBeta);
    AcFilterBetaRadio->SetItemIndex(f.AcFilterBeta);
    CsCapSizeRadio->SetItemIndex(f.CsCapSize);
    ChargeFreqRadio->SetItemIndex(f.ChargeFrequencyDivider);
    ProjectedBiasRadio->SetItemIndex(f.ProjectedBias);
    HallPowerSaveRadio->SetItemIndex(f.HallPowerSave);
}
