#include "graphics.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "exception.h"
#include "screen_bands.h"
#include "text.h"

// For a system colour the low byte is the index given to GetSysColor, so the result follows the
// current system settings. For others the top byte is dropped: clRed stays 0x0000FF.
COLORREF ColorToRGB(TColor color) {
    if ((color & kSystemColorFlag) == kSystemColorFlag)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0xFFFFFF;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    const COLORREF previous = SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    // The brush colour belongs to the DC, so it is put back for whoever draws with it next.
    SetDCBrushColor(dc, previous);
}

void CopyInBands(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY) {
    const int bandRows = ScreenCopyBandRows(width);
    for (int done = 0; done < height; done += bandRows) {
        const int rows = std::min(bandRows, height - done);
        BitBlt(target, x, y + done, width, rows, source, sourceX, sourceY + done, SRCCOPY);
    }
}

HBRUSH TColorBrush::For(TColor color) {
    if ((color & kSystemColorFlag) == kSystemColorFlag)
        return GetSysColorBrush(static_cast<int>(color & 0xFF));
    // The test on brush_ matters for black: color_ starts at 0, which equals clBlack, before any
    // brush exists. A brush returned earlier must not be used after a call with another plain
    // colour, which replaces it.
    if (!brush_ || color != color_) {
        brush_.Reset(CreateSolidBrush(ColorToRGB(color)));
        color_ = color;
    }
    return brush_.Get();
}

bool ColorFromName(const std::string& name, TColor& color) {
    static const std::map<std::string, TColor> kNames = {
        {"clBlack", clBlack},
        {"clWhite", clWhite},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clRed", clRed},
        {"clBlue", clBlue},
        {"clBtnFace", clBtnFace},
        {"clWindow", clWindow},
        {"clWindowText", clWindowText},
        {"clBtnText", clBtnText},
        {"clBtnShadow", clBtnShadow},
        {"clBtnHighlight", clBtnHighlight},
    };
    auto it = kNames.find(name);
    if (it == kNames.end())
        return false;
    color = it->second;
    return true;
}

class SharedFont {
public:
    explicit SharedFont(HFONT font) : font_(font) {}
    HFONT Get() const { return font_.Get(); }

private:
    UniqueFont font_;
};

namespace {

using FontKey = std::tuple<std::string, int, unsigned>;

// The fonts in use, by name, height and style. An entry outlives its font only until the same font
// is asked for again.
std::map<FontKey, std::weak_ptr<const SharedFont>>& FontsInUse() {
    static std::map<FontKey, std::weak_ptr<const SharedFont>> fonts;
    return fonts;
}

}  // namespace

// Sharing handle_ spares a lookup. If it is still empty, each font finds the shared one on its
// first Handle call.
void TFont::Assign(const TFont& other) {
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    handle_ = other.handle_;
}

HFONT TFont::Handle() {
    if (!handle_) {
        // Indexing adds an empty entry for a new key, and lock then gives null, just as it does
        // when the last user has let the font go. Both cases create the font and store it through
        // this reference. Colour is not in the key because it plays no part in creating the font.
        std::weak_ptr<const SharedFont>& inUse = FontsInUse()[FontKey{name_, height_, style_}];
        handle_ = inUse.lock();
        if (!handle_) {
            handle_ = std::make_shared<const SharedFont>(CreateFontW(
                height_, 0, 0, 0, (style_ & fsBold) ? FW_BOLD : FW_NORMAL, (style_ & fsItalic) != 0,
                (style_ & fsUnderline) != 0, (style_ & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(name_).c_str()));
            inUse = handle_;
        }
    }
    return handle_->Get();
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_ && bits_)
        return;
    if (dc_)
        SelectObject(dc_.Get(), originalBitmap_);
    bitmap_.Reset();
    dc_.Reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    if (width <= 0 || height <= 0)
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as core reads it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(bitmap ? CreateCompatibleDC(nullptr) : nullptr);
    if (!bitmap || !dc)
        throw Exception("Ressources système insuffisantes.");
    originalBitmap_ = SelectObject(dc.Get(), bitmap.Get());
    bitmap_ = std::move(bitmap);
    dc_ = std::move(dc);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
}
