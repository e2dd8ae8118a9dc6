#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "dc_scopes.h"
#include "image_view.h"
#include "notations.h"
#include "unique_handle.h"

// Colours: a packed TColor, or a system colour flagged by the top byte with the system index below.
constexpr TColor kSystemColorFlag = 0xFF000000u;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clBtnFace = kSystemColorFlag | COLOR_BTNFACE;
constexpr TColor clWindow = kSystemColorFlag | COLOR_WINDOW;
constexpr TColor clWindowText = kSystemColorFlag | COLOR_WINDOWTEXT;
constexpr TColor clBtnText = kSystemColorFlag | COLOR_BTNTEXT;
constexpr TColor clBtnShadow = kSystemColorFlag | COLOR_BTNSHADOW;
constexpr TColor clBtnHighlight = kSystemColorFlag | COLOR_BTNHIGHLIGHT;

// The COLORREF a TColor paints with (TColor and COLORREF share the packing).
COLORREF ColorToRGB(TColor color);
// Fills `rect` with one colour through the device context's own brush, so no brush is made per fill.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// BitBlt's SRCCOPY between the screen (or a window) and an image, made in bands of rows: the same
// pixels, but the system converts the pixels of each copy through a temporary buffer the size of
// that copy, which its heap keeps afterwards, so a buffer the size of a whole screen would stay in
// the process after the first copy of a full-screen image (core/screen_bands.h).
void CopyInBands(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY);
// A colour's name in a form description (clWhite, clBtnFace...), or false when unknown.
bool ColorFromName(const std::string& name, TColor& color);

// A brush of one colour for a control, made when first asked for and made again when the colour
// changes; system colours take the system's own brushes, which are never deleted.
class TColorBrush {
public:
    HBRUSH For(TColor color);

private:
    TColor color_ = 0;
    UniqueBrush brush_;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A GDI font shared by every TFont of the same name, height and style: made once, deleted when the
// last of them lets go of it.
class SharedFont;

// A font as a form describes it; its GDI font is found when first painted with and again on change.
class TFont {
public:
    const std::string& Name() const { return name_; }
    int Height() const { return height_; }
    unsigned Style() const { return style_; }
    TColor Color() const { return color_; }
    void SetName(const std::string& name) {
        name_ = name;
        handle_.reset();
    }
    void SetHeight(int height) {
        if (height == height_)
            return;  // the GDI font in use stays
        height_ = height;
        handle_.reset();
    }
    void SetStyle(unsigned style) {
        style_ = style;
        handle_.reset();
    }
    void SetColor(TColor color) { color_ = color; }
    void Assign(const TFont& other);
    HFONT Handle();

private:
    std::string name_ = "Tahoma";
    int height_ = -11;
    unsigned style_ = 0;
    TColor color_ = clWindowText;
    std::shared_ptr<const SharedFont> handle_;
};

// A 24-bit top-down DIB section with its own memory DC, so GDI can draw on it and core can read
// and write its pixels in place through View().
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Raises Exception when the system cannot make a bitmap of that size.
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Canvas() const { return dc_.Get(); }
    ImageView View() const { return {bits_, width_, height_, DibStride(width_)}; }
    bool Empty() const { return bits_ == nullptr; }

private:
    int width_ = 0;
    int height_ = 0;
    std::uint8_t* bits_ = nullptr;
    UniqueBitmap bitmap_;  // declared before the DC so the DC lets go of it first
    UniqueMemoryDc dc_;
    HGDIOBJ originalBitmap_ = nullptr;
};
