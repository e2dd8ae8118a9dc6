#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Unit1.h"
#include "Unit2.h"
#include "import_patch.h"
#include "ui_support.h"

namespace {

void Post(UINT message, WPARAM wParam, int x, int y) {
    PostMessageW(Form2->Handle(), message, wParam, MAKELPARAM(x, y));
}

// The slot the program's calls to CreateDIBSection go through.
extern "C" decltype(&CreateDIBSection) __imp_CreateDIBSection;

// The system's answer when it is out of resources for a bitmap.
HBITMAP WINAPI NoDibSection(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) {
    return nullptr;
}

// A press or release of the mouse as the hand makes it, where the pointer is.
void SendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

struct MouseButtonInput {
    const char* name;
    DWORD down, up;
};
constexpr MouseButtonInput kLeft{"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
constexpr MouseButtonInput kRight{"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};

// Handles messages until the input queued so far has been handled, and what the display told the
// system meanwhile (a timer message comes only once nothing else is waiting).
void HandleQueuedInput() {
    bool handled = false;
    ProbeWhenIdle(50, [&] { handled = true; });
    while (!handled && Application->HandleMessage()) {
    }
}

// The middle of a control of the main window, on the screen.
POINT MiddleOf(const TControl& control) {
    return control.ClientToScreen({control.Width() / 2, control.Height() / 2});
}

TEST(Picker, SnapshotIsThePrimaryScreenPixelForPixel) {
    const ImageView snapshot = Form2->ImgArPlan->Picture.View();
    ASSERT_EQ(snapshot.width, GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(snapshot.height, GetSystemMetrics(SM_CYSCREEN));
    int wrong = 0;
    for (int y = 0; y < snapshot.height; ++y)
        for (int x = 0; x < snapshot.width; ++x) {
            const std::uint8_t* p = snapshot.Pixel(x, y);
            wrong += !(TColorSample{p[2], p[1], p[0]} == PatternColor(x, y));
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Picker, AfterCreationTheLensShowsTheTopLeftPixelFromMinus32) {
    EXPECT_EQ(startup.lensLeft, -32);
    EXPECT_EQ(startup.lensTop, -32);
    EXPECT_EQ(startup.lensCentre, PatternColor(0, 0));
    EXPECT_EQ(startup.lensAt40, PatternColor(1, 1));  // 40 * 9 / 64 = 5, one right of the middle block
}

// Events go to the lens where it lies and to the background elsewhere; a left press captures.
TEST(Picker, ReleasesOverTheLensPickAndOverTheBackgroundOnlyClose) {
    const TReadouts before{"7", "8", "9", "9", "9", "x", "#", "1", "0x", "$", 255};
    const struct {
        const char* what;
        int moveX, moveY;
        UINT down, up;
        WPARAM downFlags;
        int upX, upY;
        int result;
        bool picks;
        int shownX, shownY;
    } cases[] = {
        {"left over the lens", 100, 200, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 100, 200, mrOk, true, 105, 205},
        {"right over the lens", 300, 400, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 301, 399, mrOk, true, 306, 404},
        {"middle over the lens", 1279, 799, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 1279, 799, mrOk, true, 1284, 804},
        {"left press on the lens, released far away", 640, 400, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 1000, 100,
         mrOk, true, 1005, 105},
        {"left over the background", 100, 200, 0, WM_LBUTTONUP, 0, 600, 600, mrOk, false, 0, 0},
        {"right over the background", 100, 200, 0, WM_RBUTTONUP, 0, 600, 600, mrCancel, false, 0, 0},
        {"middle over the background", 100, 200, 0, WM_MBUTTONUP, 0, 5, 790, mrCancel, false, 0, 0},
    };
    // The picker opens from the main window, which is on screen then.
    Form1->Show();
    // Which window is then in the foreground is asked here of the thread, not of the system: the
    // scenarios check that with real input (tests/e2e/test_picker.py, the window with the keyboard
    // after a pick). Here the input is posted before the picker opens, and then the X focus the
    // system asks for when the picker hides may be refused, and Wine makes the desktop the foreground
    // window (docs/WINE.md, "The foreground after the picker closes, in the Windows tests").
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->ShowReadouts(before);
        bool mainDisabledWhileOpen = false;
        PostProbe([&] { mainDisabledWhileOpen = !IsWindowEnabled(Form1->Handle()); });
        Post(WM_MOUSEMOVE, 0, c.moveX, c.moveY);
        if (c.down != 0)
            Post(c.down, c.downFlags, c.moveX, c.moveY);
        Post(c.up, 0, c.upX, c.upY);
        HWND picker = Form2->Handle();
        EXPECT_EQ(Form2->ShowModal(), c.result);
        EXPECT_TRUE(mainDisabledWhileOpen);
        EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
        EXPECT_FALSE(IsWindowVisible(Form2->Handle()));
        EXPECT_EQ(Form2->Handle(), picker);  // hidden, never destroyed
        // The keyboard comes back to the main window: the picker gives it the activation, and with it
        // the focus, of the thread that was in the foreground.
        EXPECT_EQ(GetActiveWindow(), Form1->Handle()) << "the active window of this thread";
        EXPECT_EQ(GetAncestor(GetFocus(), GA_ROOT), Form1->Handle()) << "the window holding the keyboard focus";
        if (c.picks) {
            // The colour of the release point, whose coordinates (plus 5) are shown, wherever the
            // lens was drawn last.
            EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(c.upX, c.upY), c.shownX, c.shownY));
        } else {
            EXPECT_EQ(Form1->ShownReadouts(), before);
        }
    }
}

// A button still held when the picker closes (a key closed it, or another button's release) comes up
// once the picker has gone: it picks nothing wherever it comes up, the picker has let go of the mouse,
// and the next opening picks as the first one does.
TEST(Picker, AButtonHeldAsThePickerClosesPicksNothingAndTheNextPickIsExact) {
    enum Closing { Return, Escape, AltF4, RightReleaseOnTheLens, LeftReleaseOnTheBackground };
    const TReadouts before{"7", "8", "9", "9", "9", "x", "#", "1", "0x", "$", 255};
    Form1->Show();
    const POINT find = MiddleOf(*Form1->BChercher);
    const POINT panel = Form1->Panel1->ClientToScreen({5, 5});
    const struct {
        const char* what;
        MouseButtonInput held;
        POINT press;
        Closing closing;
        int result;
        std::optional<POINT> closingPick;  // the point the closing picks, if it does
        POINT release;
        POINT next;  // the next opening's pick
    } cases[] = {
        {"left, Escape, released where pressed", kLeft, {300, 250}, Escape, mrCancel, {}, {300, 250}, {1000, 700}},
        {"left, Return, released on Chercher", kLeft, {900, 150}, Return, mrOk, {}, find, {20, 30}},
        {"right, Escape, released on Chercher", kRight, {200, 600}, Escape, mrCancel, {}, find, {700, 100}},
        {"right, Return, released where pressed", kRight, {1200, 700}, Return, mrOk, {}, {1200, 700}, {333, 444}},
        {"left, Alt+F4, released on the main window", kLeft, {640, 400}, AltF4, mrCancel, {}, panel, {1279, 799}},
        {"left, the right button released on the lens",
         kLeft,
         {500, 500},
         RightReleaseOnTheLens,
         mrOk,
         POINT{500, 500},
         {100, 100},
         {800, 300}},
        {"right, the left button released on the background",
         kRight,
         {400, 300},
         LeftReleaseOnTheBackground,
         mrOk,
         {},
         {400, 300},
         {900, 650}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->ShowReadouts(before);
        HWND picker = Form2->Handle();
        HWND heldBy = nullptr;
        PostProbe([&] {
            SetCursorPos(c.press.x, c.press.y);
            SendButton(c.held.down);
            // Once the picker has handled the press, with the button still down.
            ProbeWhenIdle(50, [&] {
                heldBy = GetCapture();
                switch (c.closing) {
                    case Return:
                        PostMessageW(picker, WM_KEYDOWN, VK_RETURN, 0);
                        break;
                    case Escape:
                        PostMessageW(picker, WM_KEYDOWN, VK_ESCAPE, 0);
                        break;
                    case AltF4:
                        PostMessageW(picker, WM_SYSKEYDOWN, VK_F4, MAKELPARAM(1, KF_ALTDOWN));
                        break;
                    case RightReleaseOnTheLens:
                        SendButton(MOUSEEVENTF_RIGHTDOWN);
                        SendButton(MOUSEEVENTF_RIGHTUP);
                        break;
                    case LeftReleaseOnTheBackground:
                        // Away from the lens, which follows every move: a release with no move to it.
                        Post(WM_LBUTTONUP, MK_RBUTTON, c.press.x + 200, c.press.y + 100);
                        break;
                }
            });
        });
        EXPECT_EQ(Form2->ShowModal(), c.result);
        // The left button takes the mouse for the lens it went down on; the others do not.
        EXPECT_EQ(heldBy, c.held.down == kLeft.down ? picker : nullptr)
            << "the window holding the mouse while the " << c.held.name << " button was down on the lens";
        EXPECT_FALSE(IsWindowVisible(picker));
        EXPECT_EQ(GetCapture(), nullptr) << "the window holding the mouse once the picker has closed (picker " << picker
                                         << ", the mouse held by " << heldBy << " while open)";
        const TReadouts closed = c.closingPick ? FormatReadouts(PatternColor(c.closingPick->x, c.closingPick->y),
                                                                c.closingPick->x + 5, c.closingPick->y + 5)
                                               : before;
        EXPECT_EQ(Form1->ShownReadouts(), closed) << "the readouts once the picker has closed";

        SetCursorPos(c.release.x, c.release.y);
        SendButton(c.held.up);
        HandleQueuedInput();
        EXPECT_EQ(Form1->ShownReadouts(), closed) << "the readouts after the " << c.held.name << " button's release";
        EXPECT_EQ(GetCapture(), nullptr) << "the window holding the mouse after the release";
        EXPECT_FALSE(IsWindowVisible(picker)) << "the picker after the release";

        PostProbe([&] {
            SetCursorPos(c.next.x, c.next.y);
            SendButton(MOUSEEVENTF_LEFTDOWN);
            SendButton(MOUSEEVENTF_LEFTUP);
        });
        EXPECT_EQ(Form2->ShowModal(), mrOk);
        EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(c.next.x, c.next.y), c.next.x + 5, c.next.y + 5))
            << "the next pick, on (" << c.next.x << ", " << c.next.y << ")";
        EXPECT_EQ(GetCapture(), nullptr) << "the window holding the mouse after the next pick";
        // What the closing told the display (the picker losing the focus) is handled before the next
        // opening: under Wine, read late, it would take the mouse from that opening's press.
        HandleQueuedInput();
    }
}

// Over the picker every place shows no pointer: the shape is set without asking where the pointer is.
TEST(Picker, MovesOverThePickerSetItsShapeWithoutAskingWhereThePointerIs) {
    const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    const POINT moves[] = {{100, 100}, {640, 400}, {641, 402}, {1279, 0}, {30, 790}};
    std::unique_ptr<PointerQueryCounter> counting;
    int queries = -1;
    HCURSOR shown = arrow;
    PostProbe([&] {
        counting = std::make_unique<PointerQueryCounter>();
        SetCursor(arrow);  // the other shape, so that a change shows
        for (const POINT& move : moves)
            SetCursorPos(move.x, move.y);
        ProbeWhenIdle(50, [&] {
            queries = counting->Count();
            shown = GetCursor();
            counting.reset();
            PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    });
    EXPECT_EQ(Form2->ShowModal(), mrCancel);
    EXPECT_EQ(shown, nullptr) << "the pointer's shape after the moves (the arrow was " << arrow << ")";
    EXPECT_EQ(queries, 0) << "the program's calls to GetCursorPos over " << std::size(moves) << " moves";
    // The moves were handled: the lens followed them.
    EXPECT_EQ(Form2->ImgZoom->Left(), moves[std::size(moves) - 1].x - 32);
    EXPECT_EQ(Form2->ImgZoom->Top(), moves[std::size(moves) - 1].y - 32);
}

// Input faster than the lens is drawn: a burst of moves and keys, then a press and a release that
// no move brought the lens to. The pick is the colour of the point whose coordinates it shows, and
// the lens is left centred there.
TEST(Picker, AReleaseOutOfStepWithTheLensPicksTheColourOfThePointItShows) {
    const struct {
        const char* what;
        int lastMoveX, lastMoveY;  // where the burst of moves ends
        int pressX, pressY;        // on the lens drawn for the last move
        int upX, upY;              // the release, with no move to it
    } cases[] = {
        {"released inside the lens, away from its middle", 900, 600, 910, 590, 930, 570},
        {"released far from the lens", 400, 300, 420, 310, 1200, 750},
        {"released on the screen's first pixel", 20, 20, 30, 25, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i <= 200; ++i)
            Post(WM_MOUSEMOVE, 0, c.lastMoveX - 200 + i, c.lastMoveY - (i % 7));
        SetCursorPos(c.lastMoveX, c.lastMoveY);
        for (WORD key : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_HOME, VK_END})
            PostMessageW(Form2->Handle(), WM_KEYDOWN, key, 0);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, c.pressX, c.pressY);
        Post(WM_LBUTTONUP, 0, c.upX, c.upY);
        EXPECT_EQ(Form2->ShowModal(), mrOk);
        EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(c.upX, c.upY), c.upX + 5, c.upY + 5));
        EXPECT_EQ(Form2->ImgZoom->Left(), c.upX - 32);
        EXPECT_EQ(Form2->ImgZoom->Top(), c.upY - 32);
    }
}

// A press queued behind a burst of moves finds the lens on the last of them, and the moves of the
// drag that follows go to the lens.
TEST(Picker, APressQueuedBehindABurstOfMovesFindsTheLensOnTheLastOne) {
    for (int i = 0; i < 300; ++i)
        Post(WM_MOUSEMOVE, 0, 100 + i * 3, 700 - i);
    Post(WM_MOUSEMOVE, 0, 777, 333);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 777, 333);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 790, 340);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 800, 345);
    Post(WM_LBUTTONUP, 0, 800, 345);
    EXPECT_EQ(Form2->ShowModal(), mrOk);
    EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(800, 345), 805, 350));
}

TEST(Picker, KeysMoveThePointerAndEnterOrEscapeCloseWithoutPicking) {
    const struct {
        WORD key;
        int dx, dy;
    } moves[] = {{VK_NEXT, 0, 8}, {VK_PRIOR, 0, -8}, {VK_END, 8, 0}, {VK_HOME, -8, 0}, {'A', 0, 0}, {VK_F5, 0, 0}};
    Form1->PHR->SetCaption("inchangé");
    for (const auto& closing : {std::make_pair(VK_RETURN, int{mrOk}), std::make_pair(VK_ESCAPE, int{mrCancel})}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(m.key);
            // Opening the picker under the pointer queues a move, as putting the pointer somewhere
            // does: the keys come after them, as they would when typed.
            PostProbe([] { PutPointerAt(640, 400); });
            POINT after{};
            PostMessageW(Form2->Handle(), WM_KEYDOWN, m.key, 0);
            PostProbe([&] { GetCursorPos(&after); });
            PostMessageW(Form2->Handle(), WM_KEYDOWN, closing.first, 0);
            EXPECT_EQ(Form2->ShowModal(), closing.second);
            EXPECT_EQ(after.x, 640 + m.dx);
            EXPECT_EQ(after.y, 400 + m.dy);
        }
    }
    EXPECT_EQ(Form1->PHR->Caption(), "inchangé");
}

// A key moves the pointer by its step from where the pointer is when the key is handled, the
// user's input made before it included, and the moves that input queued do not bring the pointer
// back.
TEST(Picker, KeysMoveThePointerFromWhereTheUsersInputHasPutIt) {
    PostProbe([] { PutPointerAt(500, 300); });
    POINT afterRight{}, afterPageDown{}, settled{};
    PostProbe([&] {
        // The user's move of the pointer, whose messages are queued behind the keys below.
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dx = MulDiv(640, 65536, GetSystemMetrics(SM_CXSCREEN));
        move.mi.dy = MulDiv(400, 65536, GetSystemMetrics(SM_CYSCREEN));
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &move, sizeof move);
    });
    PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    PostProbe([&] { GetCursorPos(&afterRight); });
    PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_NEXT, 0);
    PostProbe([&] {
        GetCursorPos(&afterPageDown);
        ProbeWhenIdle(50, [&] {
            GetCursorPos(&settled);
            PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    });
    EXPECT_EQ(Form2->ShowModal(), mrCancel);
    const auto at = [](POINT p) { return std::make_pair(int{p.x}, int{p.y}); };
    EXPECT_EQ(at(afterRight), std::make_pair(641, 400)) << "Right, one step from where the move put the pointer";
    EXPECT_EQ(at(afterPageDown), std::make_pair(641, 408)) << "Page Down, 8 below";
    EXPECT_EQ(at(settled), std::make_pair(641, 408)) << "once the queued moves are handled";
}

TEST(Picker, ReopeningShowsTheSameStartUpImage) {
    HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    UpdateWindow(cover);
    Post(WM_MOUSEMOVE, 0, 50, 60);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 60);
    Post(WM_LBUTTONUP, 0, 50, 60);
    Form2->ShowModal();
    DestroyWindow(cover);
    EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(50, 60), 55, 65));
}

TEST(Picker, AFailedCaptureIsShownOnceAndThePickerStillOpensAndPicksBlack) {
    ExceptionRecorder recorder;
    TForm2* failed = nullptr;
    {
        const ImportPatch outOfResources(__imp_CreateDIBSection, &NoDibSection);
        Application->CreateForm(failed);
    }
    EXPECT_EQ(recorder.messages.size(), 1u);
    ASSERT_NE(failed->Handle(), nullptr);
    PostMessageW(failed->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 200));
    PostMessageW(failed->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 200));
    PostMessageW(failed->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 200));
    EXPECT_EQ(failed->ShowModal(), mrOk);
    EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts({0, 0, 0}, 105, 205));
}

// Hidden by another hand than its own before it closes (Windows hides it so when the main window,
// its owner, is minimised), the picker still gives the main window its input back. It is hidden here
// by ShowWindow, as neither Wine hides them so for a disabled owner (docs/WINE.md, "Owned windows of
// a minimised owner").
TEST(Picker, ClosedAfterSomethingElseHidItItGivesTheMainWindowItsInputBack) {
    Form1->Show();
    bool mainDisabledWhileOpen = false;
    PostProbe([&] {
        mainDisabledWhileOpen = !IsWindowEnabled(Form1->Handle());
        ShowWindow(Form2->Handle(), SW_HIDE);
        Form2->SetModalResult(mrCancel);
    });
    EXPECT_EQ(Form2->ShowModal(), mrCancel);
    EXPECT_TRUE(mainDisabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
    EXPECT_FALSE(IsWindowVisible(Form2->Handle()));
}

}  // namespace
