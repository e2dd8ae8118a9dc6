#include "Unit2.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "Unit1.h"
#include "keysteps.h"
#include "lens.h"

TForm2* Form2 = nullptr;

namespace {
int Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}
// How old a move may be, in milliseconds, and still be taken as the newest one.
constexpr DWORD kFreshMoveMs = 2;
// A point moved by (dx, dy), neither clamped to the screen nor wrapped.
POINT Displaced(POINT point, std::int64_t dx, std::int64_t dy) {
    return {Saturate(point.x + dx), Saturate(point.y + dy)};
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
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    ImgArPlan->Picture.SetSize(width, height);
    {
        // The screen's device context is held only while the copy is made. The copy goes in bands
        // of rows: the same pixels, but the system's temporary buffers for reading the screen stay
        // small instead of growing to a second whole screen that the process keeps afterwards.
        WindowDc screen;
        const int bandRows = ScreenCopyBandRows(width);
        for (int top = 0; top < height; top += bandRows) {
            const int rows = std::min(bandRows, height - top);
            BitBlt(ImgArPlan->Picture.Canvas(), 0, top, width, rows, screen.Get(), 0, top, SRCCOPY);
        }
    }
    ImgZoom->Picture.SetSize(ImgZoom->Width(), ImgZoom->Height());
}

void TForm2::RenderLens(int x, int y) {
    const LensOrigin origin = ::RenderLens(ImgArPlan->Picture.View(), ImgZoom->Picture.View(), x, y);
    const int left = Saturate(origin.left), top = Saturate(origin.top);
    if (left == ImgZoom->Left() && top == ImgZoom->Top()) {
        ImgZoom->Repaint();  // new pixels in the same place
    } else {
        ImgZoom->SetBounds(left, top, ImgZoom->Width(), ImgZoom->Height());  // repaints where it was and is
    }
}

TColorSample TForm2::SampleLensCentre() const {
    return ::SampleLensCentre(ImgZoom->Picture.View());
}

bool TForm2::NewerMoveWaiting() const {
    // A move handled as soon as it was made has nothing behind it worth skipping it for, and asking
    // the queue costs a round trip to the system for every move: only a move that waited is asked
    // about, as when input comes faster than the lens is drawn.
    if (GetTickCount() - GetMessageTime() <= kFreshMoveMs)
        return false;
    // Only when the next mouse message is a move: a press or a release waiting before it must find
    // the lens where the pointer was.
    MSG next;
    return PeekMessageW(&next, Handle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE | PM_NOYIELD) &&
           next.message == WM_MOUSEMOVE;
}

void TForm2::ImgArPlanMouseMove(TObject*, TShiftState, int X, int Y) {
    if (!NewerMoveWaiting())
        RenderLens(X, Y);
}

void TForm2::ImgZoomMouseMove(TObject*, TShiftState, int X, int Y) {
    if (NewerMoveWaiting())
        return;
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
    // The lens lags behind the release point when input came faster than it was drawn, or when the
    // button was released away from where it was pressed with no move between: it is centred on the
    // release point first, so the colour picked is that of the point whose coordinates are shown.
    if (releaseX != std::int64_t{ImgZoom->Left()} + kLensPlacementOffset ||
        releaseY != std::int64_t{ImgZoom->Top()} + kLensPlacementOffset)
        RenderLens(Saturate(releaseX), Saturate(releaseY));
    Form1->ShowReadouts(FormatReadouts(SampleLensCentre(), x, y));
    Hide();
}

void TForm2::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // Steps not yet carried out count: this key starts where they lead. Where the pointer is costs a
    // round trip to the system: it is asked only when the key needs it, to probe the snapshot or to
    // move the pointer at once.
    const SIZE before = pendingKeySteps_;
    std::optional<POINT> start;
    const auto startPoint = [&] {
        if (!start) {
            POINT pointer{};
            GetCursorPos(&pointer);
            start = Displaced(pointer, before.cx, before.cy);
        }
        return *start;
    };
    const ImageView snapshot = ImgArPlan->Picture.View();
    const EdgeProbe probe = [&](ProbeAxis axis, int count) {
        const POINT pointer = startPoint();
        return axis == ProbeAxis::Horizontal ? ProbeHorizontal(snapshot, pointer.x, pointer.y, count)
                                             : ProbeVertical(snapshot, pointer.x, pointer.y, count);
    };
    const KeyStepResult step = KeyStep(Key, (Shift & ssCtrl) != 0, probe);
    if (step.close == KeyClose::Ok)
        SetModalResult(mrOk);
    if (step.close == KeyClose::Cancel)
        SetModalResult(mrCancel);
    // Every key asks for a move, a zero one included. A key handled while the user's later input
    // still waits in the queue is late: moving the pointer now would drag it back from where that
    // input has since put it, and under some systems a move of the pointer briefly takes it from the
    // windows, so that a click arriving then is lost. Its step waits for the timer, whose message
    // comes only once no input is queued.
    pendingKeySteps_ = {Saturate(std::int64_t{pendingKeySteps_.cx} + step.dx),
                        Saturate(std::int64_t{pendingKeySteps_.cy} + step.dy)};
    if (PointerOrKeyInputWaiting()) {
        // Setting a timer is a round trip to the system even when it is already set.
        if (!keyStepsTimerSet_)
            keyStepsTimerSet_ = SetTimer(Handle(), kKeyStepsTimer, USER_TIMER_MINIMUM, nullptr) != 0;
        return;
    }
    // Read during this key, if it was, since when no input has been handled: where it is now.
    const POINT target = Displaced(startPoint(), step.dx, step.dy);
    SetCursorPos(target.x, target.y);
    ForgetPendingKeySteps();
}

bool TForm2::PointerOrKeyInputWaiting() const {
    // Only input the user made: messages posted to the picker and key releases do not count. The
    // queue's state first, in one round trip to the system: when no input waits at all, as after
    // most keys, nothing more is asked. Otherwise the kinds that wait are looked for, as the state
    // also counts input the system will not hand on (a move outside our windows' client areas).
    // Asked about every kind of message, as a look into the queue is: the system first takes in what
    // the display has sent, and asked about some kinds only, it takes in only the display's events of
    // those kinds, ahead of earlier ones of other kinds (a change of the focus ahead of the window's
    // mapping), which changes which window ends up with the keyboard.
    const DWORD waiting = HIWORD(GetQueueStatus(QS_ALLINPUT));
    MSG next;
    constexpr UINT kInputOnly = PM_NOREMOVE | PM_NOYIELD | PM_QS_INPUT;
    if ((waiting & (QS_MOUSEMOVE | QS_MOUSEBUTTON)) != 0 &&
        PeekMessageW(&next, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, kInputOnly))
        return true;
    if ((waiting & QS_KEY) == 0)
        return false;
    return PeekMessageW(&next, nullptr, WM_KEYDOWN, WM_KEYDOWN, kInputOnly) ||
           PeekMessageW(&next, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, kInputOnly);
}

void TForm2::MovePointerByPendingKeySteps() {
    POINT pointer{};
    GetCursorPos(&pointer);
    const POINT target = Displaced(pointer, pendingKeySteps_.cx, pendingKeySteps_.cy);
    SetCursorPos(target.x, target.y);
    ForgetPendingKeySteps();
}

void TForm2::ForgetPendingKeySteps() {
    if (keyStepsTimerSet_) {
        KillTimer(Handle(), kKeyStepsTimer);
        keyStepsTimerSet_ = false;
    }
    pendingKeySteps_ = {};
}

LRESULT TForm2::WMEraseBkgnd() {
    return 1;
}

LRESULT TForm2::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return WMEraseBkgnd();
    // Keys of one opening never move the pointer in another.
    if (message == WM_SHOWWINDOW)
        ForgetPendingKeySteps();
    if (message == WM_TIMER && wParam == kKeyStepsTimer) {
        MovePointerByPendingKeySteps();
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}
