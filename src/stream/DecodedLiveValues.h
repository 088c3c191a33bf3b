/*
 * Fills a TLiveValues from the decoder's members of the same names. The display then holds a
 * snapshot that later packets do not change.
 */
#pragma once
// The decoded values the live display shows, taken from the decoder after a packet.

#include "stream/LiveValues.h"
#include "stream/StreamDecoder.h"

inline TLiveValues DecodedLiveValues(const TStreamDecoder &d)
{
    TLiveValues v;
    // The copy goes field by field, so a field added to TLiveValues stays at its default until a
    // line is added here.
    v.FCurrentChs = d.FCurrentChs;
    v.FLTAChs = d.FLTAChs;
    v.FLPcsCH = d.FLPcsCH;
    v.FLPltaCH = d.FLPltaCH;
    v.FProxBools = d.FProxBools;
    v.FTouchBools = d.FTouchBools;
    v.Bar1Val = d.Bar1Val;
    v.Bar2Val = d.Bar2Val;
    v.Bar1Shown = d.Bar1Shown;
    v.Bar2Shown = d.Bar2Shown;
    v.FPowerMode = d.FPowerMode;
    v.FLP = d.FLP;
    v.FATIBusy = d.FATIBusy;
    v.FSegNPActive = d.FSegNPActive;
    v.FShowReset = d.FShowReset;
    v.FEGlobal = d.FEGlobal;
    v.FEPxs = d.FEPxs;
    v.FESAR = d.FESAR;
    v.FEHall = d.FEHall;
    v.FEMetal = d.FEMetal;
    v.FESys = d.FESys;
    v.FEPmu = d.FEPmu;
    v.FESarActive = d.FESarActive;
    v.FEHallClosed = d.FEHallClosed;
    v.WheelValRaw = d.WheelValRaw;
    v.WheelValFiltered = d.WheelValFiltered;
    v.WheelIntervalValue = d.WheelIntervalValue;
    return v;
}
