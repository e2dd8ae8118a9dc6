#pragma once

#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "form_bindings.h"

enum TBorderStyle { bsNone, bsSingle, bsSizeable };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMaximized };
enum TPosition { poDesigned, poScreenCenter };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A top-level window laid out by its description. Forms are made by Application->CreateForm.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    // The class name the description must name for this form ("TForm1").
    virtual std::string ClassName() const = 0;
    // The file name of the description embedded in the executable ("Unit1.dfm").
    virtual std::string DescriptionName() const = 0;
    // The table binding the description's names to this form's members and handlers.
    virtual const FormBindings& Bindings() const = 0;

    TBorderStyle BorderStyle = bsSizeable;
    TFormStyle FormStyle = fsNormal;
    TWindowState WindowState = wsNormal;
    TPosition Position = poDesigned;
    bool KeyPreview = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The dpi the description is laid out at, and whether the form follows the display's scale
    // (an unscaled form keeps its design pixels on every display).
    int PixelsPerInch = 96;
    bool Scaled = true;

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TKeyEvent OnKeyDown;

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    void Show();
    void Hide();
    // Disables the main form, shows this one and runs a nested message loop until ModalResult is set;
    // then enables the main form again before it hides this one, as the system does for its modal
    // dialog boxes (so the activation goes back to the main form, not to another program's window),
    // and returns the result.
    int ShowModal();
    bool Showing() const;

    // Lays the form out for the monitor it opens on and makes its window, then lays it out again for
    // the monitor its window is on, should that be another.
    void Create(HWND ownerWindow);
    // The one layout of the form: every place, size, font and image from the description's design,
    // for a display of `dpi`, where the window stands. Creation comes here, and a change of the
    // display's scale to its layout (LayOut), so a form laid out again equals one made at that dpi.
    void ScaleForDpi(int dpi);

    bool ReadProperty(const PropertyValue& value) override;
    void KeepDesign() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Gives the key-preview handler a key on its way to the focused control; true when consumed.
    bool PreviewKey(WORD& key);
    // Owns the components that are not controls (image lists).
    void InsertComponent(std::unique_ptr<TComponent> component) { components_.push_back(std::move(component)); }
    // The component or control of that name, or nullptr.
    TComponent* FindComponent(const std::string& name) const;
    // Runs once the description is read and the window exists; calls OnCreate.
    void DoCreate();

protected:
    // The window class is named after the form's class ("TForm1").
    void CreateParams(TCreateParams& params) const override;

private:
    // The layout of ScaleForDpi, with the size of the window that holds it; the window is not moved.
    SIZE LayOut(int dpi);
    HMONITOR OpeningMonitor() const;
    void PlaceOnFirstShow();
    // Centred on the primary screen; a form already there is left as it is.
    void PlaceCentred();

    int designClientWidth_ = 0;
    int designClientHeight_ = 0;
    int layoutDpi_ = 96;  // the dpi the form is laid out for
    int modalResult_ = mrNone;
    HWND modalOwner_ = nullptr;  // the main form, disabled while this form is modal
    bool shownOnce_ = false;
    bool activatedOnce_ = false;
    std::vector<std::unique_ptr<TComponent>> components_;
};
