/*
 * Turns a colour sample and its click position into the texts of one pick, and joins texts already
 * on display into clipboard text. It holds no state, so each result depends on the arguments
 * alone.
 */
#include "notations.h"

TColor PackColor(TColorSample sample) {
    // Each channel widens to 32 bits before its shift. R=1, G=2, B=3 gives 0x030201, shown in
    // decimal as 197121.
    return TColor{sample.R} | TColor{sample.G} << 8 | TColor{sample.B} << 16;
}

std::string HexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 15]};
}

TReadouts FormatReadouts(TColorSample sample, std::int32_t clickX, std::int32_t clickY) {
    const std::string blueFirst = HexByte(sample.B) + HexByte(sample.G) + HexByte(sample.R);
    const TColor packed = PackColor(sample);
    TReadouts r;
    r.L = std::to_string(clickX);
    r.L2 = std::to_string(clickY);
    r.PR = std::to_string(sample.R);
    r.PV = std::to_string(sample.G);
    r.PB = std::to_string(sample.B);
    r.PHV = "x" + blueFirst;
    r.PHR = "#" + HexByte(sample.R) + HexByte(sample.G) + HexByte(sample.B);
    r.PHB = std::to_string(packed);
    r.PC = "0x00" + blueFirst;
    r.PC2 = "$00" + blueFirst;
    r.swatch = packed;
    return r;
}

std::string ClipboardText(CopyCommand command, const TReadouts& current) {
    switch (command) {
        case CopyCommand::Rvb:
            return current.PR + " " + current.PV + " " + current.PB;
        case CopyCommand::Html:
            return current.PHR;
        case CopyCommand::Hexa:
            return current.PHV;
        case CopyCommand::CppDelphi:
            return current.PC + " - " + current.PC2;
    }
    // Reached when the value is none of the four commands; the caller then gets an empty text.
    return {};
}
