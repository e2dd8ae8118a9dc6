#pragma once

#include <string>

#include "control.h"
#include "win_handle.h"

// Images of one size kept in the display's colour depth with a one-bit mask, loaded from a strip
// bitmap embedded in the executable.
class TImageList : public TComponent {
public:
    int Width = 16;
    int Height = 16;
    std::string ResourceName;
    HIMAGELIST Handle();
    int Count();
    bool ReadProperty(const PropertyValue& value) override;

private:
    UniqueImageList handle_;
};

class TToolBar;

// One button of a toolbar: an image, a hint, OnClick and OnMouseDown. It has no window; the
// toolbar draws it and reports its clicks and presses.
class TToolButton : public TControl {
public:
    int ImageIndex = -1;
    bool ReadProperty(const PropertyValue& value) override;
    int CommandId() const { return commandId_; }
    void SetCommandId(int id) { commandId_ = id; }

private:
    int commandId_ = 0;
};

// The system's toolbar, in our colour, showing images only, with tooltips for the hints.
class TToolBar : public TWinControl {
public:
    int ButtonWidth = 23;
    int ButtonHeight = 22;
    // Named by the description, which may describe the list after the toolbar.
    TImageList* Images = nullptr;

    bool ReadProperty(const PropertyValue& value) override;
    void ScaleDefaults(double factor) override;
    void CreateHandle(HWND parentWindow) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A click on a button.
    void ChildCommand(int id) override;
    TToolButton* Button(int index) const;
    int ButtonCount() const;
    TToolButton* ButtonAt(POINT point) const;

protected:
    void CreateParams(TCreateParams& params) const override;

private:
    std::wstring hintText_;

    // The tooltip's request for the hint of a button.
    LRESULT GiveHint(NMTTDISPINFOW* info);
};
