#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "image_list.h"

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
    // The index of the button at `point` in the toolbar's client area, or a negative number.
    int ButtonIndexAt(POINT point) const;
    // The button a command id of the toolbar window stands for, or nullptr.
    TToolButton* ButtonWithCommand(UINT_PTR id) const;
    // The tooltip's request for the hint of a button.
    LRESULT GiveHint(NMTTDISPINFOW* info);
};
