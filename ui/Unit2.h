#pragma once

#include "application.h"
#include "controls.h"
#include "form.h"

// The picker: the still image of the screen taken at start-up, full screen, with the lens that
// follows the pointer. Releasing a mouse button over the lens picks the colour under the pointer.
class TForm2 : public TForm {
public:
    TImage* ImgArPlan = nullptr;
    TImage* ImgZoom = nullptr;

    std::string ClassName() const override { return "TForm2"; }
    std::string DescriptionName() const override { return "Unit2.dfm"; }
    const FormBindings& Bindings() const override;

    // Once, at start-up, before any window of the program is visible: takes the snapshot.
    void FormCreate(TObject* Sender);
    // Every pointer move over the background or the lens redraws the lens around the pointer.
    void ImgArPlanMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgZoomMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // A release over the background closes the picker and changes nothing.
    void ImgArPlanMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // A release over the lens picks: the main window gets the colour and the coordinates.
    void ImgZoomMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Keys move the pointer (once the picker has caught up with the input queued behind them); Enter
    // and Escape close the picker.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // Copies the whole primary screen into the snapshot, once.
    void CaptureSnapshot();
    // Redraws the lens for pointer (x, y) and centres it there.
    void RenderLens(int x, int y);
    TColorSample SampleLensCentre() const;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The picker paints only its images, never a background beneath them.
    LRESULT WMEraseBkgnd();
    // A newer pointer move is already queued: drawing the lens for this one would be overtaken at once.
    bool NewerMoveWaiting() const;
    // The user's pointer moves, clicks or key presses are queued behind the message being handled.
    bool PointerOrKeyInputWaiting() const;
    // Moves the pointer, from where it is now, by the key steps not yet carried out.
    void MovePointerByPendingKeySteps();
    void ForgetPendingKeySteps();

    SIZE pendingKeySteps_{};  // the steps of keys handled but not yet carried out, added up
    bool keyStepsTimerSet_ = false;
    static constexpr UINT_PTR kKeyStepsTimer = 1;
};

extern TForm2* Form2;
