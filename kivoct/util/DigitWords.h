#pragma once
// Dates (yyyymmdd) and times (hhmmsscc) of the chart's bars are eight digits,
// read on every bar of a full recalculation: here as two words of four UTF-16
// characters each (the first character in the lowest lane) rather than a
// character at a time. Pure, any thread.

#include <QtGlobal>
#include <QStringView>

#include <cstdint>
#include <cstring>

namespace kivo {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the lanes are read in little-endian order");

// Characters From .. From + 3 of Text (which holds them) as one word.
inline std::uint64_t FourChars(QStringView Text, qsizetype From)
{
    std::uint64_t w;
    std::memcpy(&w, Text.data() + From, sizeof w);
    return w;
}

// Whether Text is eight digits '0'..'9'; if so, First and Last are the
// numbers of its two halves (0 .. 9999 each).
inline bool EightDigits(QStringView Text, unsigned& First, unsigned& Last)
{
    if (Text.size() != 8)
        return false;
    const std::uint64_t words[2] = {FourChars(Text, 0), FourChars(Text, 4)};
    constexpr std::uint64_t zeros = 0x0030003000300030, upper = 0xFFF0FFF0FFF0FFF0;
    // Each lane 0x30 ... 0x39: its top twelve bits are 0x003, and still are with 6 added.
    const auto digits = [](std::uint64_t w) {
        return (w & upper) == zeros && ((w + 0x0006000600060006) & upper) == zeros;
    };
    if (!digits(words[0]) || !digits(words[1]))
        return false;
    // Four digits a lane of 16 bits -> two-digit pairs -> one four-digit number.
    const auto four = [](std::uint64_t w) {
        w &= 0x000F000F000F000F;
        w = (w * 10 + (w >> 16)) & 0x0000FFFF0000FFFF;
        return unsigned((w * 100 + (w >> 32)) & 0xFFFFFFFF);
    };
    First = four(words[0]);
    Last = four(words[1]);
    return true;
}

}  // namespace kivo
