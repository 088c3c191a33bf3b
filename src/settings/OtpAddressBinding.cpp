/*
 * Wires the OTP page's two address buttons to the fuse programmer: a write is checked, confirmed
 * and then run, and a read fills the current-address label. Each click changes the button caption
 * and repaints it first. It holds a wait cursor only around the blocking fuse call, then restores
 * the caption. Clicks reach the binding through the page's buttons, so it must stay alive as long
 * as they can be clicked.
 */
#include "settings/OtpAddressBinding.h"

#include "core/Tolvex.h"
#include "settings/OtpPage.h"
#include "widgets/IPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kWriteCaption = QStringLiteral("Write Address");
const QString kReadCaption = QStringLiteral("Read Address");

// Shows the caption at once: the work that follows holds the event loop.
void ShowCaption(QPushButton *Button, const QString &Caption)
{
    Button->setText(Caption);
    Button->repaint();
}

// A wait cursor while the tool is busy.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace

TOtpAddressBinding::TOtpAddressBinding(TOtpPage &Page, TChipSession &Controller, TTolvexHidTool &Tool,
                                       TKVR562Device &Device)
    : FPage(Page), FFuses(Controller, Tool, Device)
{
    // The page is the connection context, so the connections end with the page. The lambdas hold
    // this, so the binding must not be destroyed before the page.
    QObject::connect(FPage.WriteAddressButton, &QPushButton::clicked, &FPage, [this] { WriteAddressButtonClick(); });
    QObject::connect(FPage.ReadAddressButton, &QPushButton::clicked, &FPage, [this] { ReadAddressButtonClick(); });
}

std::optional<uint8_t> TOtpAddressBinding::NewAddress() const
{
    if (FPage.NewAddressCombo->currentIndex() < 0)
        return std::nullopt;
    bool ok = false;
    // The combo items are hex text: "4C" parses to 0x4C, which is 76. An index of -1, as the page
    // starts with, gives nothing.
    const uint32_t address = FPage.NewAddressCombo->currentText().toUInt(&ok, 16);
    if (!ok || address > 0xFF)
        return std::nullopt;
    return uint8_t(address);
}

void TOtpAddressBinding::WriteAddressButtonClick()
{
    const std::optional<uint8_t> address = NewAddress();
    // Refused before the question: there is nothing to confirm.
    if (!FFuses.CanWriteAddress(address))
        return;
    if (Prompts().Ask(TPromptKind::Warning,
                      QStringLiteral("Changing the I2C address in OTP Setup is permanent. Are you sure you want to "
                                     "proceed?"),
                      TPromptButtons::OkCancel, TPromptDefault::Refuse)
        != TPromptAnswer::Ok)
        return;
    ShowCaption(FPage.WriteAddressButton, QStringLiteral("Writing..."));
    {
        // The inner block restores the cursor before the caption is put back.
        TBusyCursor busy;
        FFuses.WriteAddress(*address);
    }
    FPage.WriteAddressButton->setText(kWriteCaption);
}

void TOtpAddressBinding::ReadAddressButtonClick()
{
    FPage.ReadAddressButton->setEnabled(false);
    ShowCaption(FPage.ReadAddressButton, QStringLiteral("Reading..."));
    std::optional<uint8_t> address;
    {
        TBusyCursor busy;
        address = FFuses.ReadAddress();
    }
    // A failed read leaves the label's previous text.
    if (address)
        FPage.CurrentAddressLabel->setText(Tolvex::IntToHex(*address, 2));
    FPage.ReadAddressButton->setText(kReadCaption);
    FPage.ReadAddressButton->setEnabled(true);
}
