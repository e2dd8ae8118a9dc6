#include "Unit2.h"

#include <algorithm>
#include <climits>

#include "Unit1.h"
#include "keysteps.h"
#include "lens.h"
#include "screen.h"

TForm2* Form2 = nullptr;

namespace {
int Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
}  // namespace

const FormBindings& TForm2::Bindings() const {
    static const FormBindings bindings = FormBindings()
                                             .Component("ImgArPlan", &TForm2::ImgArPlan)
                                             .Component("ImgZoom", &TForm2::ImgZoom)
                                             .Handler("FormCreate", &TForm2::FormCreate)
                                             .Handler("ImgArPlanMouseMove", &TForm2::ImgArPlanMouseMove)
                                             .Handler("ImgZoomMouseMove", &TForm2::ImgZoomMouseMove)
                                             .Handler("ImgArPlanMouseUp", &TForm2::ImgArPlanMouseUp)
                                             .Handler("ImgZoomMouseUp", &TForm2::ImgZoomMouseUp)
                                             .Handler("FormKeyDown", &TForm2::FormKeyDown);
    return bindings;
}

void TForm2::FormCreate(TObject*) {
    CaptureSnapshot();
    ImgZoom->SetLeft(0);
    ImgZoom->SetTop(0);
    RenderLens(0, 0);
}

void TForm2::CaptureSnapshot() {
    const RECT area = PrimaryScreenRect();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    ImgArPlan->Picture.SetSize(width, height);
    {
        // The screen's device context is held only while the copy is made.
        const WindowDc screen;
        CopyInBands(ImgArPlan->Picture.Canvas(), 0, 0, width, height, screen.Get(), area.left, area.top);
    }
    ImgZoom->Picture.SetSize(ImgZoom->Width(), ImgZoom->Height());
}

void TForm2::RenderLens(int x, int y) {
    const LensOrigin origin = ::RenderLens(ImgArPlan->Picture.View(), ImgZoom->Picture.View(), x, y);
    const int left = Saturate(origin.left), top = Saturate(origin.top);
    // Painted on this move, where the lens was and where it is. The lens drawn for a point shows
    // that point only, so a lens that stays in place shows what it showed.
    if (left != ImgZoom->Left() || top != ImgZoom->Top())
        ImgZoom->SetBounds(left, top, ImgZoom->Width(), ImgZoom->Height());
}

TColorSample TForm2::SampleLensCentre() const {
    return ::SampleLensCentre(ImgZoom->Picture.View());
}

void TForm2::ImgArPlanMouseMove(TObject*, TShiftState, int X, int Y) {
    RenderLens(X, Y);
}

void TForm2::ImgZoomMouseMove(TObject*, TShiftState, int X, int Y) {
    const POINT screen = ImgZoom->ClientToScreen({X, Y});
    RenderLens(screen.x, screen.y);
}

void TForm2::ImgArPlanMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    SetModalResult(Button == mbLeft ? mrOk : mrCancel);
}

void TForm2::ImgZoomMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
    SetModalResult(mrOk);
    // The coordinates shown are those of the release point plus 5 on each axis.
    const std::int64_t releaseX = std::int64_t{ImgZoom->Left()} + X;
    const std::int64_t releaseY = std::int64_t{ImgZoom->Top()} + Y;
    const int x = Saturate(releaseX + 5);
    const int y = Saturate(releaseY + 5);
    // A release need not come where the last move left the lens (the button let go away from where
    // it was pressed, with no move between): the lens is centred on the release point first, so the
    // colour picked is that of the point whose coordinates are shown.
    if (releaseX != std::int64_t{ImgZoom->Left()} + kLensPlacementOffset ||
        releaseY != std::int64_t{ImgZoom->Top()} + kLensPlacementOffset)
        RenderLens(Saturate(releaseX), Saturate(releaseY));
    Form1->ShowReadouts(FormatReadouts(SampleLensCentre(), x, y));
    Hide();
}

void TForm2::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    POINT pointer{};
    GetCursorPos(&pointer);
    const ImageView snapshot = ImgArPlan->Picture.View();
    const EdgeProbe probe = [&](ProbeAxis axis, int count) {
        return axis == ProbeAxis::Horizontal ? ProbeHorizontal(snapshot, pointer.x, pointer.y, count)
                                             : ProbeVertical(snapshot, pointer.x, pointer.y, count);
    };
    const KeyStepResult step = KeyStep(Key, (Shift & ssCtrl) != 0, probe);
    if (step.close == KeyClose::Ok)
        SetModalResult(mrOk);
    if (step.close == KeyClose::Cancel)
        SetModalResult(mrCancel);
    // Every key asks for a move, a zero one included; the system then reports the pointer's move.
    SetCursorPos(Saturate(std::int64_t{pointer.x} + step.dx), Saturate(std::int64_t{pointer.y} + step.dy));
}

LRESULT TForm2::WMEraseBkgnd() {
    return 1;
}

void TForm2::PaintBackground(HDC) {}

LRESULT TForm2::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return WMEraseBkgnd();
    return TForm::WndProc(message, wParam, lParam);
}
