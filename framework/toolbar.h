#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "win_handle.h"

// Images of one size kept in the display's colour depth with a one-bit mask, loaded from a strip
// bitmap embedded in the executable. The list may carry sets drawn for larger scales, each stored
// under the resource name followed by its scale ("TOOLBARIMAGES_150"); images are never stretched,
// a set drawn for the scale is chosen instead.
class TImageList : public TComponent {
public:
    // The size of the images in use and the name the strip is stored under; at design dpi, as the
    // description gives them, until the list is scaled.
    int Width = 16;
    int Height = 16;
    std::string ResourceName;
    // The scale, in percent of the design size, of the set in use.
    int ScalePercent() const { return percent_; }
    HIMAGELIST Handle();
    int Count();
    bool ReadProperty(const PropertyValue& value) override;
    void KeepDesign() override;
    // Takes the set nearest to the scale among those whose images fit `room` (the nearer smaller
    // one on a tie); the design set when none does.
    void ScaleTo(const TScaling& scaling, SIZE room);

private:
    int designWidth_ = 16;
    int designHeight_ = 16;
    std::string designResourceName_;
    int percent_ = 100;
    UniqueImageList handle_;
};

class TToolBar;

// One button of a toolbar: an image, a hint, OnClick and OnMouseDown. It has no window; the
// toolbar draws it and reports its clicks and presses.
class TToolButton : public TControl {
public:
    int ImageIndex = -1;
    bool ReadProperty(const PropertyValue& value) override;
    // Its font only: the toolbar places its buttons.
    void ScaleTo(const TScaling& scaling) override;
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
    void KeepDesign() override;
    // Button widths round down, so a row of buttons that filled the bar at its design size does not
    // reach past the scaled bar; the images are the set that fits the scaled buttons.
    void ScaleTo(const TScaling& scaling) override;
    void CreateHandle(HWND parentWindow) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A click on a button.
    void ChildCommand(int id) override;
    void InsertControl(std::unique_ptr<TControl> control) override;
    // The button at `index` in creation order, or nullptr.
    TToolButton* Button(int index) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TToolButton* ButtonAt(POINT point) const;

protected:
    void CreateParams(TCreateParams& params) const override;

private:
    // The buttons among the children, in creation order, which is also the toolbar window's order;
    // the children own them.
    std::vector<TToolButton*> buttons_;
    std::wstring hintText_;
    int designButtonWidth_ = 23;
    int designButtonHeight_ = 22;

    // AutoSize: the bar is as large as its row of buttons.
    void FitToButtons();
    // Gives the toolbar window the images and the button size, and takes the buttons' bounds as
    // the window lays them out.
    void ApplyButtons();
    void LightButtonUnderPointer();
    // The button a command id of the toolbar window stands for, or nullptr.
    TToolButton* ButtonWithCommand(UINT_PTR id) const;
    // The tooltip's request for the hint of a button.
    LRESULT GiveHint(NMTTDISPINFOW* info);
};
