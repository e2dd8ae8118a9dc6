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
    // Keys move the pointer by their step from where it is; Enter and Escape close the picker.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    // Copies the whole primary screen into the snapshot, once.
    void CaptureSnapshot();
    // Redraws the lens for pointer (x, y) and centres it there.
    void RenderLens(int x, int y);
    TColorSample SampleLensCentre() const;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Nor does the framework paint one where it draws the lens at once.
    void PaintBackground(HDC dc) override;

private:
    // The picker paints only its images, never a background beneath them.
    LRESULT WMEraseBkgnd();
};

extern TForm2* Form2;
