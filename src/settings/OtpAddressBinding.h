#pragma once
// The OTP page's "Read Address" and "Write Address": the confirmation before burning,
// the captions while they work, and the address shown after a read. The fuse work
// itself is TFuseProgramming's.

#include "settings/FuseProgramming.h"

class TOtpPage;

class TOtpAddressBinding {
public:
    TOtpAddressBinding(TOtpPage &Page, TChipSession &Controller, TTolvexHidTool &Tool, TKVR562Device &Device);

    void WriteAddressButtonClick();
    void ReadAddressButtonClick();
    // The address chosen under "New I2C Address:", nothing while none is.
    std::optional<uint8_t> NewAddress() const;

    TFuseProgramming &Fuses() { return FFuses; }

private:
    TOtpPage &FPage;
    TFuseProgramming FFuses;
};
