#include "controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "property_value.h"
#include "text.h"

namespace {

TBevelCut BevelFrom(const PropertyValue& v) {
    return v.OneOf<TBevelCut>({{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}}, "bevel");
}

// A one-pixel 3-D frame: top and left in one colour, bottom and right in the other; the rectangle
// shrinks by one pixel on each side.
void Frame3D(HDC dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    FillSolid(dc, {rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    FillSolid(dc, {rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    FillSolid(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    FillSolid(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    InflateRect(&rect, -1, -1);
}

void Bevel(HDC dc, RECT& rect, TBevelCut cut) {
    if (cut == bvNone)
        return;
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    const COLORREF highlight = ColorToRGB(clBtnHighlight);
    if (cut == bvLowered)
        Frame3D(dc, rect, shadow, highlight);
    else
        Frame3D(dc, rect, highlight, shadow);
}

}  // namespace

bool TPanel::ReadProperty(const PropertyValue& v) {
    const std::string& name = v.Name();
    if (name == "BevelInner")
        BevelInner = BevelFrom(v);
    else if (name == "BevelOuter")
        BevelOuter = BevelFrom(v);
    else if (name == "BorderWidth")
        BorderWidth = v.Int();
    else if (name == "Alignment")
        Alignment = v.OneOf<TAlignment>(
            {{"taRightJustify", taRightJustify}, {"taLeftJustify", taLeftJustify}, {"taCenter", taCenter}},
            "alignment");
    else
        return TWinControl::ReadProperty(v);
    return true;
}

void TPanel::KeepDesign() {
    TWinControl::KeepDesign();
    designBorderWidth_ = BorderWidth;
}

void TPanel::ScaleTo(const TScaling& scaling) {
    BorderWidth = scaling.Length(designBorderWidth_);
    TWinControl::ScaleTo(scaling);
}

void TPanel::CreateParams(TCreateParams& params) const {
    TWinControl::CreateParams(params);
    params.WinClassName = L"TPanel";
}

void TPanel::PaintSelf(HDC dc, const RECT& client) {
    RECT rect = client;
    const COLORREF face = ColorToRGB(Color());
    Bevel(dc, rect, BevelOuter);
    for (int i = 0; i < BorderWidth; ++i)
        Frame3D(dc, rect, face, face);
    Bevel(dc, rect, BevelInner);
    FillSolid(dc, rect, face);
    const std::wstring text = Widen(Caption());
    if (text.empty())
        return;
    const SelectObjectGuard font(dc, Font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font.Color()));
    UINT format = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    format |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taLeftJustify ? DT_LEFT : DT_CENTER;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void TLabel::SetCaption(const std::string& caption) {
    // The box keeps its size whatever the text: what does not fit is cut off at its right edge.
    designLines_.clear();
    TControl::SetCaption(caption);
}

bool TLabel::ReadProperty(const PropertyValue& v) {
    if (v.Name() == "WordWrap")
        WordWrap = v.Bool();
    else if (v.Name() == "Transparent")
        Transparent = v.Bool();
    else
        return TControl::ReadProperty(v);
    return true;
}

namespace {

// The width of one line of text in the font selected into `dc`.
int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Width of a line for the fitting test: a run of spaces counts as one, since runs of spaces only
// line words up and must not push a word onto the next line on a display whose fonts run wider.
int FittingWidth(HDC dc, const std::wstring& line) {
    std::wstring collapsed;
    for (const wchar_t c : line)
        if (c != L' ' || collapsed.empty() || collapsed.back() != L' ')
            collapsed += c;
    while (!collapsed.empty() && collapsed.back() == L' ')
        collapsed.pop_back();
    return TextWidth(dc, collapsed);
}

// Breaks text at spaces into lines that fit `width`; a word wider than the box stands alone. The
// spaces at a break are dropped.
std::vector<std::wstring> WrapWords(HDC dc, const std::wstring& text, int width) {
    std::vector<std::wstring> lines;
    std::wstring line;
    const auto endLine = [&] {
        line.erase(line.find_last_not_of(L' ') + 1);
        lines.push_back(line);
        line.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(L' ', i);
        while (end != std::wstring::npos && end < text.size() && text[end] == L' ')
            ++end;
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring word = text.substr(i, end - i);
        if (!line.empty() && FittingWidth(dc, line + word) > width)
            endLine();
        line += word;
        i = end;
    }
    if (!line.empty())
        endLine();
    return lines;
}

}  // namespace

std::vector<std::wstring> TLabel::WrappedLines(HDC dc) const {
    if (!WordWrap)
        return {Widen(caption_)};
    if (!designLines_.empty())
        return designLines_;
    return WrapWords(dc, Widen(caption_), width_);
}

void TLabel::ScaleTo(const TScaling& scaling) {
    TControl::ScaleTo(scaling);
    designLines_.clear();
    if (scaling.Identity())
        return;
    if (!WordWrap) {
        // A label sized to its text keeps it whole.
        if (!AutoSize)
            return;
        const ScreenFontDc screen(Font.Handle());
        SetBounds(left_, top_, std::max(width_, TextWidth(screen.Get(), Widen(caption_))), height_);
        return;
    }
    TFont designFont;
    designFont.Assign(Font);
    designFont.SetHeight(design_.fontHeight);
    const ScreenFontDc screen(designFont.Handle());
    designLines_ = WrapWords(screen.Get(), Widen(caption_), design_.width);
}

void TLabel::Paint(HDC dc) {
    RECT rect = BoundsRect();
    if (!Transparent)
        FillSolid(dc, rect, ColorToRGB(Color()));
    const SelectObjectGuard font(dc, Font.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font.Color()));
    const std::wstring text = Widen(caption_);
    if (!WordWrap) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_NOPREFIX | DT_LEFT | DT_SINGLELINE);
        return;
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    for (const std::wstring& line : WrappedLines(dc)) {
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &rect, DT_NOPREFIX | DT_LEFT | DT_SINGLELINE);
        rect.top += metrics.tmHeight;
    }
}

void TImage::Paint(HDC dc) {
    if (Picture.Empty()) {
        // No picture (its bitmap could not be made): black, rather than whatever was on screen.
        FillSolid(dc, BoundsRect(), RGB(0, 0, 0));
        return;
    }
    // Only what the clip leaves to paint.
    RECT area{left_, top_, left_ + std::min(width_, Picture.Width()), top_ + std::min(height_, Picture.Height())};
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR || !IntersectRect(&area, &area, &clip))
        return;
    CopyInBands(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, Picture.Canvas(),
                area.left - left_, area.top - top_);
}

bool TImage::IsOpaque() const {
    return !Picture.Empty() && Picture.Width() >= width_ && Picture.Height() >= height_;
}

TEdit::TEdit() {
    ParentColor = false;
    SetColor(clWindow);
}

bool TEdit::ReadProperty(const PropertyValue& v) {
    if (v.Name() == "Text")
        caption_ = v.String();
    else
        return TWinControl::ReadProperty(v);
    return true;
}

void TEdit::CreateParams(TCreateParams& params) const {
    params.WinClassName = L"EDIT";
    params.SystemClass = true;
    params.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL;
    params.ExStyle = WS_EX_CLIENTEDGE;
}

int TEdit::LineBoxHeight() {
    const ScreenFontDc screen(Font.Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Get(), &metrics);
    return metrics.tmHeight + 8;
}

void TEdit::CreateHandle(HWND parentWindow) {
    TWinControl::CreateHandle(parentWindow);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
    SetBounds(left_, top_, width_, LineBoxHeight());
}

void TEdit::ScaleTo(const TScaling& scaling) {
    // The edit lets go of its font before a new one replaces it.
    if (Handle() != nullptr)
        SendMessageW(Handle(), WM_SETFONT, 0, FALSE);
    TWinControl::ScaleTo(scaling);
    SetBounds(left_, top_, width_, LineBoxHeight());
    if (Handle() != nullptr)
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font.Handle()), FALSE);
}

void TEdit::Clear() {
    SetCaption("");
}

void TEdit::SelectAll() {
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

namespace {
constexpr int kClipboardAttempts = 100;
constexpr DWORD kClipboardRetryMs = 10;
}  // namespace

void TEdit::CopyToClipboard() {
    // The edit's own copy gives up at once, and says nothing, when another program has the clipboard
    // open, as a clipboard viewer does for a moment to read what was copied before (and a program
    // that mirrors the clipboard for others does at every read). So the clipboard is first
    // opened for the edit, waiting up to a second while another holds it and answering what other
    // programs send meanwhile; the edit's copy then finds it open for itself, and closes it.
    bool opened = OpenClipboard(Handle());
    for (int attempt = 1; !opened && attempt < kClipboardAttempts; ++attempt) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kClipboardRetryMs, QS_SENDMESSAGE);
        MSG sent;
        PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        opened = OpenClipboard(Handle());
    }
    SendMessageW(Handle(), WM_COPY, 0, 0);
    // With nothing selected the edit copies nothing and leaves the clipboard open.
    if (opened)
        CloseClipboard();
}

LRESULT TEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandler(message, wParam, lParam);
}
