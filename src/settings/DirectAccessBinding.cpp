/*
 * Wires the four Engineering page buttons to a TDirectAccess that it owns. Each click parses the
 * page's hexadecimal fields into optional bytes and passes them on. Any byte read back is written
 * into the matching Data field.
 */
#include "settings/DirectAccessBinding.h"

#include "core/Tolvex.h"
#include "settings/EngineeringPage.h"

#include <QLineEdit>
#include <QPushButton>

TDirectAccessBinding::TDirectAccessBinding(TEngineeringPage &Page, TChipSession &Controller,
                                           TTolvexHidTool &Tool)
    : FAccess(Controller, Tool)
{
    TEngineeringPage *p = &Page;
    // The page is the connection context, so the lambdas drop out with the page, but they use
    // this, so the binding must stay alive while the buttons can be clicked.
    QObject::connect(p->ReadMMButton, &QPushButton::clicked, p, [this, p] {
        ShowRead(p->MMDataEdit, FAccess.ReadMMButtonClick(FieldValue(p->MMAddressEdit)));
    });
    QObject::connect(p->WriteMMButton, &QPushButton::clicked, p, [this, p] {
        FAccess.WriteMMButtonClick(FieldValue(p->MMAddressEdit), FieldValue(p->MMDataEdit));
    });
    QObject::connect(p->InDirReadButton, &QPushButton::clicked, p, [this, p] {
        ShowRead(p->InDirDataEdit, FAccess.InDirReadButtonClick(FieldValue(p->InDirAddressEdit)));
    });
    QObject::connect(p->InDirWriteButton, &QPushButton::clicked, p, [this, p] {
        FAccess.InDirWriteButtonClick(FieldValue(p->InDirAddressEdit), FieldValue(p->InDirDataEdit));
    });
}

std::optional<uint8_t> TDirectAccessBinding::FieldValue(const QLineEdit *Field)
{
    bool ok = false;
    // Parsed as base 16: empty or non-hex text fails, and so does anything above FF. "1A" gives
    // 26, but "100" gives nothing.
    const uint32_t value = Field->text().toUInt(&ok, 16);
    if (!ok || value > 0xFF)
        return std::nullopt;
    return uint8_t(value);
}

void TDirectAccessBinding::ShowRead(QLineEdit *Field, std::optional<uint8_t> Value)
{
    // A failed read leaves the field's previous text in place.
    if (Value)
        Field->setText(Tolvex::IntToHex(*Value, 2));
}
