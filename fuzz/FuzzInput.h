#pragma once
// Takes values off the front of a fuzzer's input, so one input drives both the setup of
// a target and the bytes it then handles. An exhausted input reads as zeros.

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    bool Empty() const { return FPos >= FSize; }
    size_t Left() const { return FSize - FPos; }

    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    bool Bit() { return Byte() & 1; }
    // Up to count bytes from here; count is cut to what is left.
    const uint8_t *Take(size_t &count)
    {
        if (count > Left())
            count = Left();
        const uint8_t *p = FData + FPos;
        FPos += count;
        return p;
    }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};
