#pragma once

#include <cstdint>
#include <string>

// A packed colour: red in bits 0-7, green in 8-15, blue in 16-23. The framework may use the top
// byte to flag its system colours; packed picks never do.
using TColor = std::uint32_t;

struct TColorSample {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    bool operator==(const TColorSample&) const = default;
};

// The texts the main window shows for one pick, each named after the control that shows it.
struct TReadouts {
    std::string L, L2;       // pick coordinates
    std::string PR, PV, PB;  // channels in decimal
    std::string PHV;         // "Hexa": x + blue, green, red
    std::string PHR;         // "Html": # + red, green, blue
    std::string PHB;         // "Déci": the packed value
    std::string PC, PC2;     // C++ and Delphi literals
    TColor swatch = 0;
    bool operator==(const TReadouts&) const = default;
};

enum class CopyCommand { Rvb, Html, Hexa, CppDelphi };

TColor PackColor(TColorSample sample);
TReadouts FormatReadouts(TColorSample sample, std::int32_t clickX, std::int32_t clickY);

// Builds a copy command's clipboard text from the texts the main window shows now (not from a
// stored sample), so before any pick it works on the initial "0" captions.
std::string ClipboardText(CopyCommand command, const TReadouts& current);

// Two upper-case hexadecimal digits at least, as the readouts write every channel.
std::string HexByte(std::uint8_t value);
