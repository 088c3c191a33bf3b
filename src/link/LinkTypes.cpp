/*
 * Turns each tool setting enumeration into its command byte through one small table per
 * enumeration, indexed by the enumerator's position. A value past the end of its table gives 0.
 */
#include "link/LinkTypes.h"

namespace {
template <typename E, size_t N>
uint8_t Lookup(E v, const uint8_t (&table)[N])
{
    const auto i = static_cast<size_t>(v);
    return i < N ? table[i] : 0;
}
} // namespace

// One table per enumeration, in declared order.
uint8_t WireByte(TICType v) { static const uint8_t t[] = {1, 3, 2, 4, 5}; return Lookup(v, t); }
uint8_t WireByte(TCommsType v) { static const uint8_t t[] = {1, 2, 3, 4, 5, 6, 7, 8, 9}; return Lookup(v, t); }
uint8_t WireByte(TCommsSpeed v) { static const uint8_t t[] = {1, 2, 3}; return Lookup(v, t); }
uint8_t WireByte(TVoltageFollow v) { static const uint8_t t[] = {1, 2}; return Lookup(v, t); }
uint8_t WireByte(TDUTVoltage v) { static const uint8_t t[] = {1, 2}; return Lookup(v, t); }
uint8_t WireByte(TI2CType v) { static const uint8_t t[] = {1, 2, 3, 4}; return Lookup(v, t); }
uint8_t WireByte(TPullUpResistors v) { static const uint8_t t[] = {1, 2}; return Lookup(v, t); }
uint8_t WireByte(TReadyPin v) { static const uint8_t t[] = {1, 2, 3}; return Lookup(v, t); }
uint8_t WireByte(TI2CStopCommand v) { static const uint8_t t[] = {1, 2}; return Lookup(v, t); }
uint8_t WireByte(TI2CPolling v) { static const uint8_t t[] = {1, 2}; return Lookup(v, t); }
// This table starts at 0 rather than 1, so as8Bit sends 0.
uint8_t WireByte(TI2CAddressSize v) { static const uint8_t t[] = {0, 1}; return Lookup(v, t); }
// The LK410 members swap bytes: lc410Red sends 2 like lcGreen, lc410Green sends 1 like lcRed, and
// lcAmber sends 3.
uint8_t WireByte(TLedColor v) { static const uint8_t t[] = {0, 1, 2, 2, 1, 3}; return Lookup(v, t); }
uint8_t WireByte(TStopBitControl v) { static const uint8_t t[] = {0, 1}; return Lookup(v, t); }
uint8_t WireByte(TLogicType v) { static const uint8_t t[] = {0, 1}; return Lookup(v, t); }

TCommsType ToCommsType(TKVR562CommsType v)
{
    // Only c562_SPI maps to ctSPI; every other value, including one outside the enumeration, gives
    // ctI2C.
    return v == TKVR562CommsType::c562_SPI ? TCommsType::ctSPI : TCommsType::ctI2C;
}
