#pragma once
// The Engineering page's "R/W Memory Map" and "R/W Indirect" buttons: the fields read
// as hexadecimal, the byte read shown as two upper-case digits. The transfers are
// TDirectAccess's.

#include "settings/DirectAccess.h"

class QLineEdit;
class TEngineeringPage;

class TDirectAccessBinding {
public:
    TDirectAccessBinding(TEngineeringPage &Page, TChipSession &Controller, TTolvexHidTool &Tool);

    TDirectAccess &Access() { return FAccess; }

    // A field's number, nothing while it is empty.
    static std::optional<uint8_t> FieldValue(const QLineEdit *Field);

private:
    void ShowRead(QLineEdit *Field, std::optional<uint8_t> Value);

    TDirectAccess FAccess;
};
