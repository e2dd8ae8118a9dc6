#pragma once

#include <string>
#include <vector>

#include "control.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A panel: a window of its own painted with its colour, its bevels and its caption. Its window text
// is its caption, so other programs can read it too.
class TPanel : public TWinControl {
public:
    TBevelCut BevelInner = bvNone;
    TBevelCut BevelOuter = bvRaised;
    int BorderWidth = 0;
    TAlignment Alignment = taCenter;

    bool ReadProperty(const PropertyValue& value) override;
    void KeepDesign() override;
    void ScaleTo(const TScaling& scaling) override;

protected:
    void CreateParams(TCreateParams& params) const override;
    void PaintSelf(HDC dc, const RECT& client) override;

private:
    int designBorderWidth_ = 0;
};

// A label, painted by its parent: its text in its font, wrapped at spaces when WordWrap, on its
// parent's colour unless Transparent. With AutoSize off the box is fixed and the text is cut at its
// right edge.
class TLabel : public TControl {
public:
    TLabel() { AutoSize = true; }
    bool WordWrap = false;
    bool Transparent = false;

    void Paint(HDC dc) override;
    bool ReadProperty(const PropertyValue& value) override;
    void SetCaption(const std::string& caption) override;
    // Fonts do not grow in exact proportion to the form. So on a scaled form a wrapped label keeps
    // the lines of its design size, and a label sized to its text (AutoSize) widens to hold it.
    void ScaleTo(const TScaling& scaling) override;
    // The lines the text is drawn in, with the label's font selected into `dc`.
    std::vector<std::wstring> WrappedLines(HDC dc) const;

private:
    std::vector<std::wstring> designLines_;
};

// An image control, painted by its parent: its bitmap at natural size from its top-left corner.
class TImage : public TControl {
public:
    TBitmap Picture;
    void Paint(HDC dc) override;
    bool IsOpaque() const override;
};

// The system's single-line edit. Its text is its Caption, read from the window, so what the user
// typed counts too.
class TEdit : public TWinControl {
public:
    TEdit();
    bool TakesFocus() const override { return true; }
    void Clear();
    void SelectAll();
    // The edit's own copy: the selection goes to the clipboard as Unicode text.
    void CopyToClipboard();

    bool ReadProperty(const PropertyValue& value) override;
    void CreateHandle(HWND parentWindow) override;
    // Like any single-line edit, it is one line of its font plus its frame high, whatever the
    // description says.
    void ScaleTo(const TScaling& scaling) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void CreateParams(TCreateParams& params) const override;

private:
    int LineBoxHeight();
};
