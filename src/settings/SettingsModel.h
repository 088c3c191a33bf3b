#pragma once
// The settings model: one array per register block as the window's controls pack it,
// the values last read, written or loaded, and whether the two differ. Each element
// holds one register byte in its low 8 bits.

#include "settings/RegisterMap.h"
#include "settings/SettingsFields.h"

#include <array>
#include <cstdint>
#include <span>

// The current array, previous array and changed flag of one block, for code that
// treats every block alike (change tracking, Undo, reads and loads).
struct TModelBlockRef {
    std::span<int32_t> Values;
    std::span<int32_t> Prev;
    bool &Changed;
};

class TSettingsModel {
public:
    std::array<int32_t, 10> FPXSSetupValues{};
    std::array<int32_t, 5> FPxsUIValues{};
    std::array<int32_t, 6> FSarUIValues{};
    std::array<int32_t, 16> FHallSetValues{};
    std::array<int32_t, 7> FAlsSetValues{};
    std::array<int32_t, 3> FAcIRValues{};
    std::array<int32_t, 4> FThrValues{};
    std::array<int32_t, 3> FDeviceSetValues{};  // 0xD0, 0xD2, 0xD9
    std::array<int32_t, 6> FTimValues{};

    std::array<int32_t, 10> FPrevPXSSetupValues{};
    std::array<int32_t, 5> FPrevPxsUIValues{};
    std::array<int32_t, 6> FPrevSarUIValues{};
    std::array<int32_t, 16> FPrevHallSetValues{};
    std::array<int32_t, 7> FPrevAlsSetValues{};
    std::array<int32_t, 3> FPrevAcIRValues{};
    std::array<int32_t, 4> FPrevThrValues{};
    std::array<int32_t, 3> FPrevDeviceSetValues{};
    std::array<int32_t, 6> FPrevTimValues{};

    bool FPXSSetupChanged = false;
    bool FPxsUISetupChanged = false;
    bool FSarUISetupChanged = false;
    bool FHallSetupChanged = false;
    bool FAlsSetupChanged = false;
    bool FAcIRSetupChanged = false;
    bool FThrSetupChanged = false;
    bool FDeviceSetChanged = false;
    bool FTimSetupChanged = false;

    // Pack: compute the block's current array from the field values. Every register
    // is built from zero except the bits that are kept: HALL_SETTINGS_8 apart from
    // bit 3, the stream-option byte apart from bit 5 (all of it before version 1.1),
    // and before version 1.1 HALL_SETTINGS_11..15 and the RDY timeout byte.
    void GetPxsSetupValues(const TPxsSetupFields &fields);
    void GetPxsUIValues(const TPxsUIFields &fields);
    void GetSarUIValues(const TSarUIFields &fields);
    void GetHallSetValues(const THallFields &fields, bool v11);
    void GetDeviceSetValues(const TDeviceFields &fields, bool v11);
    void GetTimValues(const TTimFields &fields, bool v11);

    // Unpack: copy Data into the current array and set the fields from it, each number
    // clamped to its control's range. Version 1.1 fields are left alone on an earlier chip.
    void SetPxsSetupValues(const std::array<int32_t, 10> &Data, TPxsSetupFields &fields);
    void SetPxsUIValues(const std::array<int32_t, 5> &Data, TPxsUIFields &fields);
    void SetSarUIValues(const std::array<int32_t, 6> &Data, TSarUIFields &fields);
    void SetHallSetValues(const std::array<int32_t, 16> &Data, bool v11, THallFields &fields);
    void SetDeviceSetValues(const std::array<int32_t, 3> &Data, bool v11, TDeviceFields &fields);
    void SetTimValues(const std::array<int32_t, 6> &Data, bool v11, TTimFields &fields);
    // The only register-less array that takes loaded values; the other two keep theirs.
    void SetThrValues(const std::array<int32_t, 4> &Data);

    // The arrays and flag of one of the nine model blocks (empty for sbChannels).
    TModelBlockRef Block(TSettingsBlock block);

    // Sets the block's changed flag from comparing current and previous; returns it.
    bool UpdateChanged(TSettingsBlock block);
    // The current array becomes the previous one (after a write, read or load); clears the flag.
    void TakeAsPrevious(TSettingsBlock block);
    // Copies values (read from the chip or loaded) into the previous array; missing
    // elements become 0, extra ones are ignored.
    void SetPrevious(TSettingsBlock block, std::span<const int32_t> values);
    // Any of the nine changed flags.
    bool AnyChanged() const;
    // Every array and flag back to 0, as when the window is created.
    void Clear();

private:
    bool FNoBlockChanged = false;  // the flag of the empty block handed out for sbChannels
};
