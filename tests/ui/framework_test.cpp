// The framework's own promises, on the program's forms where they show and on small forms of
// their own where they do not.
#include <gtest/gtest.h>

#include <objbase.h>

#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "Unit1.h"
#include "Unit2.h"
#include "com_apartment.h"
#include "exception_barrier.h"
#include "form_reader.h"
#include "image_list.h"
#include "import_patch.h"
#include "shift_state.h"
#include "text.h"
#include "ui_support.h"

extern "C" decltype(&ImageList_Destroy) __imp_ImageList_Destroy;

namespace {

// A main window of its own, made from the program's description as the application makes it (but
// for its creation handler), for a test that destroys it.
std::unique_ptr<TForm1> AnotherMainWindow() {
    auto form = std::make_unique<TForm1>();
    const std::string name = form->DescriptionName();
    ReadFormDescription(*form, LoadDescriptionResource(name), name, form->Bindings());
    form->Create(nullptr);
    return form;
}

std::wstring WindowText(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

// The edit's text is its window's: a caption set again after the user typed over it is set again.
TEST(Framework, TheEditsCaptionIsWhatItShowsEvenAfterTyping) {
    TEdit* edit = Form1->Edit1;
    edit->SetCaption("#123456");
    for (wchar_t typed : std::wstring(L"zé"))
        PostMessageW(edit->Handle(), WM_CHAR, typed, 0);
    Pump();
    const std::wstring typedOver = WindowText(edit->Handle());
    EXPECT_NE(typedOver.find(L"zé"), std::wstring::npos) << Narrow(typedOver);
    EXPECT_EQ(edit->Caption(), Narrow(typedOver));
    edit->SetCaption("#123456");
    EXPECT_EQ(WindowText(edit->Handle()), L"#123456");
    EXPECT_EQ(edit->Caption(), "#123456");
}

// Every window class of ours shows the arrow where no control chooses another pointer.
TEST(Framework, OurWindowClassesHaveTheArrowCursor) {
    const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    for (HWND window : {Form1->Handle(), Form1->Panel1->Handle(), Form2->Handle()})
        EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)), arrow);
}

class TUnregistrableForm : public TForm {
public:
    // No name at all, which the system refuses to register. (A name longer than the system allows
    // would do as well on Windows, but corrupts Wine's heap.)
    std::string ClassName() const override { return ""; }
    std::string DescriptionName() const override { return "none.dfm"; }
    const FormBindings& Bindings() const override {
        static const FormBindings bindings;
        return bindings;
    }
};

TEST(Framework, AWindowClassTheSystemRefusesIsAnExceptionNamingIt) {
    TUnregistrableForm form;
    try {
        form.CreateHandle(nullptr);
        ADD_FAILURE() << "no exception; window " << form.Handle();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Impossible d'enregistrer la classe de fenêtre " + form.ClassName() + ".");
    }
    EXPECT_EQ(form.Handle(), nullptr);
}

// The shell's execute call is made from a thread in a single-threaded COM apartment, which the
// application joins at the first shell call (and only once); the apartment is left when its owner
// goes.
TEST(Framework, TheUserInterfaceThreadIsInASingleThreadedApartmentLeftWithItsOwner) {
    Application->JoinComApartment();
    const HRESULT multithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(multithreaded))
        CoUninitialize();
    EXPECT_EQ(multithreaded, RPC_E_CHANGED_MODE);

    HRESULT whileJoined = S_OK, afterwards = E_FAIL;
    std::thread([&] {
        {
            ComApartment apartment;
            whileJoined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        }
        afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(afterwards))
            CoUninitialize();
    }).join();
    EXPECT_EQ(whileJoined, RPC_E_CHANGED_MODE);
    EXPECT_EQ(afterwards, S_OK);
}

TEST(Framework, EscapedExceptionsGoToTheApplicationOrWithoutOneToAnErrorBox) {
    TExceptionDisplay* installed = CurrentExceptionDisplay();
    EXPECT_EQ(installed, Application);
    {
        ExceptionRecorder recorder;
        InvokeHandler([] { throw Exception("Avec l'application"); });
        EXPECT_EQ(recorder.messages, std::vector<std::string>{"Avec l'application"});
    }
    SetExceptionDisplay(nullptr);
    MessageBoxWatcher watcher;
    InvokeHandler([] { throw Exception("Sans application"); });
    SetExceptionDisplay(installed);
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "Sans application");
}

// Where showing an escaped exception fails too (no memory left for its message), nothing leaves
// the barrier for the system's code: the error box comes, with no text.
TEST(Framework, AnExceptionWhileShowingOneStaysInsideTheBarrier) {
    struct FailingDisplay : TExceptionDisplay {
        void ShowException(const Exception&) override { throw std::bad_alloc(); }
    } failing;
    TExceptionDisplay* installed = CurrentExceptionDisplay();
    SetExceptionDisplay(&failing);
    MessageBoxWatcher watcher;
    bool escaped = false;
    try {
        InvokeHandler([] { throw Exception("Le gestionnaire a échoué"); });
    } catch (...) {
        escaped = true;
    }
    SetExceptionDisplay(installed);
    EXPECT_FALSE(escaped) << "an exception left the barrier";
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "");
}

// An image list whose strip is missing says so each time it is used, never handing out an empty list.
TEST(Framework, AnImageListWithoutItsStripFailsAtEveryUse) {
    TImageList list;
    list.ResourceName = "NO_SUCH_STRIP";
    for (const char* use : {"first", "second"}) {
        SCOPED_TRACE(use);
        try {
            const HIMAGELIST handle = list.Handle();
            ADD_FAILURE() << "an image list was given, holding " << ImageList_GetImageCount(handle) << " images";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Images introuvables : NO_SUCH_STRIP");
        }
    }
}

// A press gives its handler the shift state its message carries, on a graphic control as on a
// toolbar button that takes presses, whatever the keyboard holds (Alt, for which no mouse message
// has a flag, included).
TEST(Framework, PressHandlersGetTheShiftStateTheirMessageCarries) {
    const struct {
        UINT message;
        WPARAM flags;
        std::vector<int> held;  // in the thread's keyboard state
        TMouseButton button;
        TShiftState shift;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, {}, mbLeft, ssLeft},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, {VK_SHIFT}, mbLeft, ssLeft | ssShift},
        {WM_LBUTTONDOWN, MK_LBUTTON, {VK_MENU, VK_SHIFT, VK_CONTROL}, mbLeft, ssLeft},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, {}, mbRight, ssRight | ssCtrl},
        {WM_MBUTTONDOWN,
         MK_MBUTTON | MK_LBUTTON | MK_SHIFT | MK_CONTROL,
         {VK_MENU},
         mbMiddle,
         ssMiddle | ssLeft | ssShift | ssCtrl},
    };
    BYTE keyboard[256] = {};
    ASSERT_TRUE(GetKeyboardState(keyboard));
    TToolButton* dragButton = Form1->ToolBar1->Button(6);  // the button that takes presses
    ASSERT_NE(dragButton, nullptr);
    ASSERT_TRUE(static_cast<bool>(dragButton->OnMouseDown));
    const struct {
        TControl* control;
        HWND window;
    } targets[] = {{Form1->Label5, Form1->Panel1->Handle()}, {dragButton, Form1->ToolBar1->Handle()}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.control->Name);
        std::vector<std::pair<TMouseButton, TShiftState>> got, want;
        const TMouseEvent saved = target.control->OnMouseDown;
        target.control->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int, int) {
            got.emplace_back(button, shift);
        };
        const LPARAM onIt = MAKELPARAM(target.control->Left() + 5, target.control->Top() + 5);
        for (const auto& c : cases) {
            want.emplace_back(c.button, c.shift);
            BYTE held[256] = {};
            for (int key : c.held)
                held[key] = 0x80;
            SetKeyboardState(held);
            SendMessageW(target.window, c.message, c.flags, onIt);
            if (c.message == WM_LBUTTONDOWN)
                SendMessageW(target.window, WM_LBUTTONUP, 0, onIt);  // lets go of the capture
        }
        target.control->OnMouseDown = saved;
        EXPECT_EQ(got, want);
    }
    SetKeyboardState(keyboard);
}

// The toolbar's class takes double clicks: the second press of a quick pair on a button that takes
// presses comes as a double-click message, and is a press all the same (the window taken again by
// "Déplacement" right after a first drag), marked as the second.
TEST(Framework, TheSecondPressOfADoubleClickOnAToolbarButtonIsAPress) {
    TToolButton* dragButton = Form1->ToolBar1->Button(6);
    ASSERT_NE(dragButton, nullptr);
    std::vector<std::pair<TMouseButton, TShiftState>> got;
    const TMouseEvent saved = dragButton->OnMouseDown;
    dragButton->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int, int) {
        got.emplace_back(button, shift);
    };
    const HWND toolbar = Form1->ToolBar1->Handle();
    const LPARAM onIt = MAKELPARAM(dragButton->Left() + 5, dragButton->Top() + 5);
    SendMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, onIt);
    SendMessageW(toolbar, WM_LBUTTONUP, 0, onIt);
    SendMessageW(toolbar, WM_LBUTTONDBLCLK, MK_LBUTTON, onIt);
    SendMessageW(toolbar, WM_LBUTTONUP, 0, onIt);
    SendMessageW(toolbar, WM_RBUTTONDBLCLK, MK_RBUTTON | MK_SHIFT, onIt);
    SendMessageW(toolbar, WM_MBUTTONDBLCLK, MK_MBUTTON, onIt);
    dragButton->OnMouseDown = saved;
    const std::vector<std::pair<TMouseButton, TShiftState>> want = {
        {mbLeft, ssLeft},
        {mbLeft, ssLeft | ssDouble},
        {mbRight, ssRight | ssShift | ssDouble},
        {mbMiddle, ssMiddle | ssDouble},
    };
    EXPECT_EQ(got, want);
}

// The pointer's shape over a window of ours is that of the control under the pointer.
TEST(Framework, ThePointersShapeIsThatOfTheControlUnderThePointer) {
    HWND panel = Form1->Panel1->Handle();
    TLabel* label = Form1->Label5;
    const TCursor saved = label->Cursor;
    label->Cursor = crCross;
    const HCURSOR arrow = CursorHandle(crDefault), cross = CursorHandle(crCross);
    ASSERT_NE(arrow, cross);
    const struct {
        const char* where;
        POINT point;  // in the panel
        UINT message;
        HCURSOR wanted;
    } cases[] = {
        {"a move onto the label", {label->Left() + 5, label->Top() + 5}, WM_MOUSEMOVE, cross},
        {"a move off it", {label->Left() - 20, label->Top() + 5}, WM_MOUSEMOVE, arrow},
        {"a press on it", {label->Left() + 1, label->Top() + 1}, WM_RBUTTONDOWN, cross},
        {"a release beside it", {label->Left() + label->Width() + 2, label->Top() + 1}, WM_RBUTTONUP, arrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        POINT screen = c.point;
        ClientToScreen(panel, &screen);
        PutPointerAt(screen.x, screen.y);
        SetCursor(c.wanted == arrow ? cross : arrow);  // the other shape, so that a change shows
        ASSERT_TRUE(
            SendMessageW(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, c.message)));
        EXPECT_EQ(GetCursor(), c.wanted) << "arrow " << arrow << ", cross " << cross;
    }
    label->Cursor = saved;
}

// The main panel and its labels all show the arrow (the panel and most labels by default, "Rouge =
// Vert = Bleu =" by name): the shape is set without asking where the pointer is.
TEST(Framework, AWindowThatShowsOneShapeEverywhereSetsItWithoutAskingWhereThePointerIs) {
    HWND panel = Form1->Panel1->Handle();
    const HCURSOR arrow = CursorHandle(crDefault), cross = CursorHandle(crCross);
    const TLabel* label = Form1->Label2;
    ASSERT_EQ(label->Cursor, crArrow);
    ASSERT_EQ(Form1->Panel1->Cursor, crDefault);
    for (const POINT inPanel :
         {POINT{label->Left() + 2, label->Top() + 2}, POINT{label->Left() - 20, label->Top() + 5}}) {
        POINT screen = inPanel;
        ClientToScreen(panel, &screen);
        PutPointerAt(screen.x, screen.y);
        SetCursor(cross);  // the other shape, so that a change shows
        int queries = -1;
        {
            const PointerQueryCounter counting;
            SendMessageW(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            queries = counting.Count();
        }
        EXPECT_EQ(GetCursor(), arrow) << "at (" << inPanel.x << ", " << inPanel.y << ") in the panel";
        EXPECT_EQ(queries, 0) << "the program's calls to GetCursorPos, at (" << inPanel.x << ", " << inPanel.y
                              << ") in the panel";
    }
}

// Controls whose fonts are alike (name, height, style) paint with one GDI font between them, and
// unlike fonts with fonts of their own; a GDI font goes when the last font that uses it does.
void CollectFonts(TWinControl& container, std::map<std::tuple<std::string, int, unsigned>, std::set<HFONT>>& fonts) {
    for (const auto& control : container.Controls()) {
        fonts[{control->Font.Name(), control->Font.Height(), control->Font.Style()}].insert(control->Font.Handle());
        if (auto* inner = dynamic_cast<TWinControl*>(control.get()))
            CollectFonts(*inner, fonts);
    }
}

TEST(Framework, AlikeFontsShareOneGdiFontThatGoesWithTheLastOfThem) {
    std::map<std::tuple<std::string, int, unsigned>, std::set<HFONT>> fonts;
    CollectFonts(*Form1, fonts);
    std::set<HFONT> all;
    for (const auto& [font, handles] : fonts) {
        SCOPED_TRACE(std::get<0>(font) + " " + std::to_string(std::get<1>(font)) + " " +
                     std::to_string(std::get<2>(font)));
        EXPECT_EQ(handles.size(), 1u);
        EXPECT_NE(*handles.begin(), nullptr);
        all.insert(handles.begin(), handles.end());
    }
    EXPECT_EQ(all.size(), fonts.size()) << "unlike fonts must not share a GDI font";
    EXPECT_GE(fonts.size(), 2u) << "the main window has fonts of several kinds";

    HFONT alone = nullptr;
    {
        TFont first, second, other;
        first.SetName("Arial");
        first.SetHeight(-37);
        second.Assign(first);
        other.Assign(first);
        other.SetStyle(fsBold);
        alone = first.Handle();
        EXPECT_EQ(second.Handle(), alone);
        EXPECT_NE(other.Handle(), alone);
        EXPECT_EQ(GetObjectType(alone), static_cast<DWORD>(OBJ_FONT));
        first.SetHeight(-38);  // the other one still paints with it
        EXPECT_NE(first.Handle(), alone);
        EXPECT_EQ(GetObjectType(alone), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(GetObjectType(alone), 0u) << "the GDI font outlived every font that used it";
}

// The system's edit paints its background with the brush its parent answers with: the brush of the
// colour the parent sets as the text's background, whatever the edit's colour.
TEST(Framework, TheEditsBackgroundBrushIsOfItsOwnColour) {
    TEdit* edit = Form1->Edit1;
    const TColor shown = edit->Color();
    const BITMAPINFO info = TopDown32BitInfo(1, 1);
    void* bits = nullptr;
    UniqueBitmap pixel(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(pixel && dc);
    SelectObjectGuard select(dc.Get(), pixel.Get());
    for (const TColor color : {clWindow, clBtnFace, clYellow, TColor{0x123456}, TColor{0x654321}}) {
        edit->SetColor(color);
        for (const UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
            SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << color
                                            << (message == WM_CTLCOLOREDIT ? ", edit" : ", read-only edit"));
            const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(Form1->Panel1->Handle(), message,
                                                                     reinterpret_cast<WPARAM>(dc.Get()),
                                                                     reinterpret_cast<LPARAM>(edit->Handle())));
            ASSERT_NE(brush, nullptr);
            const RECT one{0, 0, 1, 1};
            FillRect(dc.Get(), &one, brush);
            const std::uint32_t stored = *static_cast<const std::uint32_t*>(bits);  // 0xXXRRGGBB
            const COLORREF painted = RGB(stored >> 16 & 0xFF, stored >> 8 & 0xFF, stored & 0xFF);
            const COLORREF background = GetBkColor(dc.Get());
            const COLORREF wanted = ColorToRGB(color);
            EXPECT_EQ(background, wanted) << std::hex << "text background 0x" << background << ", wanted 0x" << wanted;
            EXPECT_EQ(painted, wanted) << std::hex << "brush 0x" << painted << ", wanted 0x" << wanted;
        }
    }
    edit->SetColor(shown);
}

// A form that paints its own background: its background is what shows, painted with a buffer or
// without.
class TOwnBackgroundForm : public TForm {
public:
    static constexpr COLORREF kBackground = RGB(200, 30, 60);
    std::string ClassName() const override { return "TOwnBackgroundForm"; }
    std::string DescriptionName() const override { return "none.dfm"; }
    const FormBindings& Bindings() const override {
        static const FormBindings bindings;
        return bindings;
    }

protected:
    void PaintBackground(HDC dc) override {
        RECT client;
        GetClientRect(Handle(), &client);
        FillSolid(dc, client, kBackground);
    }
};

TEST(Framework, AFormsOwnEraseHandlerPaintsItsBackgroundWithOrWithoutABuffer) {
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "double-buffered" : "painted on the screen");
        TOwnBackgroundForm form;
        form.BorderStyle = bsNone;
        form.FormStyle = fsStayOnTop;
        form.DoubleBuffered = buffered;
        form.SetBounds(60, 50, 40, 30);
        form.CreateHandle(nullptr);
        ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
        // Corners and middle, on the screen.
        const POINT probes[] = {{60, 50}, {80, 65}, {99, 79}};
        const std::vector<COLORREF> want(std::size(probes), TOwnBackgroundForm::kBackground);
        std::vector<COLORREF> shown;
        // The screen shows the window once the display has caught up with it.
        for (int tries = 0; tries < 100 && shown != want; ++tries) {
            if (tries > 0)
                Sleep(20);
            UpdateWindow(form.Handle());
            Pump();
            WindowDc screen;
            shown.clear();
            for (const POINT& p : probes)
                shown.push_back(GetPixel(screen.Get(), p.x, p.y));
        }
        EXPECT_EQ(shown, want);
    }
}

// WM_ERASEBKGND's lParam is not used, so whatever it holds, a double-buffered control leaves the
// screen to its buffer and a control without one erases it in its colour.
TEST(Framework, AnEraseRequestIsAnsweredAlikeWhateverItsUnusedParameterHolds) {
    const BITMAPINFO info = TopDown32BitInfo(1, 1);
    void* bits = nullptr;
    UniqueBitmap pixel(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(pixel && dc);
    SelectObjectGuard select(dc.Get(), pixel.Get());
    constexpr std::uint32_t kUntouched = 0x00ABCDEF;
    const LPARAM dcItself = reinterpret_cast<LPARAM>(dc.Get());
    for (TWinControl* control : std::initializer_list<TWinControl*>{Form1->Panel1, Form1}) {
        ASSERT_NE(control->Color(), TColor{0xEFCDAB});
        for (const LPARAM unused : {LPARAM{0}, dcItself, LPARAM{1}}) {
            SCOPED_TRACE(control->Name + (control->DoubleBuffered ? " (double-buffered)" : "") + ", lParam " +
                         (unused == dcItself ? "the device context" : std::to_string(unused)));
            *static_cast<std::uint32_t*>(bits) = kUntouched;
            EXPECT_EQ(SendMessageW(control->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), unused), 1);
            const std::uint32_t stored = *static_cast<const std::uint32_t*>(bits);  // 0xXXRRGGBB
            const COLORREF painted = RGB(stored >> 16 & 0xFF, stored >> 8 & 0xFF, stored & 0xFF);
            const COLORREF wanted = control->DoubleBuffered ? RGB(0xAB, 0xCD, 0xEF) : ColorToRGB(control->Color());
            EXPECT_EQ(painted, wanted) << std::hex << "painted 0x" << painted << ", wanted 0x" << wanted;
        }
    }
}

int picksPainted = 0;

LRESULT CALLBACK CountPickerPaints(int code, WPARAM wParam, LPARAM lParam) {
    const auto* taken = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && taken->message == WM_PAINT && taken->hwnd == Form2->Handle())
        ++picksPainted;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Each pointer move paints the lens where it moves, on that move, not at a WM_PAINT that comes
// once no input waits: after the queued moves the screen shows the lens where the newest put it and
// the snapshot where the lens was, and nothing is left for WM_PAINT.
TEST(Framework, EachLensMoveIsPaintedOnTheMoveItFollows) {
    constexpr int kMoves = 8;
    const POINT first{100, 200}, last{100 + 97 * (kMoves - 1), 200 + 31 * (kMoves - 1)};
    HHOOK hook = nullptr;
    int paintsOnceIdle = -1;
    bool leftForPaint = true;
    // Screen pixels: where the lens was, the lens's middle, and a lens pixel 20 to the right of it,
    // which shows the snapshot 3 to the right of the pointer (52 * 9 / 64 = 7, the block 3 right of
    // the middle one).
    const POINT probes[] = {first, last, {last.x + 20, last.y}};
    const std::vector<TColorSample> want{PatternColor(first.x, first.y), PatternColor(last.x, last.y),
                                         PatternColor(last.x + 3, last.y)};
    std::vector<TColorSample> shown;
    PostProbe([&] {
        // The pointer is put where the posted moves end, so the system's own moves bring the lens
        // nowhere else.
        PutPointerAt(last.x, last.y);
        UpdateWindow(Form2->Handle());
        picksPainted = 0;
        hook = SetWindowsHookExW(WH_GETMESSAGE, &CountPickerPaints, nullptr, GetCurrentThreadId());
    });
    for (int i = 0; i < kMoves; ++i)
        PostMessageW(Form2->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(first.x + 97 * i, first.y + 31 * i));
    PostProbe([&] {
        leftForPaint = GetUpdateRect(Form2->Handle(), nullptr, FALSE) != FALSE;
        ProbeWhenIdle(50, [&] {
            paintsOnceIdle = picksPainted;
            UnhookWindowsHookEx(hook);
            // The screen shows the window once the display has caught up with it.
            for (int tries = 0; tries < 100; ++tries) {
                if (tries > 0)
                    Sleep(20);
                WindowDc screen;
                shown.clear();
                for (const POINT& p : probes) {
                    const COLORREF pixel = GetPixel(screen.Get(), p.x, p.y);
                    shown.push_back({GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
                }
                if (shown == want)
                    break;
            }
            PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    });
    EXPECT_EQ(Form2->ShowModal(), mrCancel);
    ASSERT_NE(hook, nullptr);
    EXPECT_FALSE(leftForPaint) << "the moves left an area of the picker for WM_PAINT";
    EXPECT_EQ(paintsOnceIdle, 0) << "WM_PAINTs for " << kMoves << " moves already painted";
    EXPECT_EQ(shown, want);
    EXPECT_EQ(Form2->ImgZoom->Left(), last.x - 32);
    EXPECT_EQ(Form2->ImgZoom->Top(), last.y - 32);
}

// The pixels of `area` of a window, as its device context holds them.
std::vector<COLORREF> WindowPixels(HWND window, const RECT& area) {
    const WindowDc dc(window);
    std::vector<COLORREF> pixels;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(GetPixel(dc.Get(), x, y));
    return pixels;
}

// A toolbar button's images are drawn by the system's toolbar in its own WM_PAINT: a button given
// new bounds leaves the area to that WM_PAINT instead of having it painted at once by the
// framework, which would draw only the bar's background there.
TEST(Framework, AToolbarButtonThatMovesLeavesItsAreaToTheToolbarsOwnPaint) {
    Form1->Show();
    TToolBar* toolbar = Form1->ToolBar1;
    TToolButton* button = toolbar->Button(0);
    ASSERT_NE(button, nullptr);
    UpdateWindow(Form1->Handle());
    Pump();
    const RECT bounds = button->BoundsRect();
    const RECT moved{bounds.left + 1, bounds.top, bounds.right + 1, bounds.bottom};
    RECT area;
    UnionRect(&area, &bounds, &moved);
    ASSERT_FALSE(GetUpdateRect(toolbar->Handle(), nullptr, FALSE)) << "the toolbar still waits for WM_PAINT";
    const std::vector<COLORREF> before = WindowPixels(toolbar->Handle(), area);
    ASSERT_GT(std::set<COLORREF>(before.begin(), before.end()).size(), 1u) << "no image drawn on the button";
    button->SetBounds(moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top);
    const std::vector<COLORREF> after = WindowPixels(toolbar->Handle(), area);
    RECT left{};
    const bool leftForPaint = GetUpdateRect(toolbar->Handle(), &left, FALSE) != FALSE;
    button->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    Pump();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 0u) << "pixels of the button's " << before.size()
                           << " painted over before the toolbar's WM_PAINT";
    EXPECT_TRUE(leftForPaint) << "nothing of the toolbar left for its WM_PAINT";
    RECT covered;
    EXPECT_TRUE(leftForPaint && UnionRect(&covered, &left, &area) && EqualRect(&covered, &left))
        << "left for WM_PAINT: " << left.left << "," << left.top << "-" << left.right << "," << left.bottom
        << ", wanted at least " << area.left << "," << area.top << "-" << area.right << "," << area.bottom;
}

// A click's handler may open a window that takes the pointer away (the picker): while it runs no
// button is lit, so none is painted lit beneath that window, to be seen when it goes; with the
// pointer gone when it returns, none is lit afterwards either.
TEST(Framework, NoToolbarButtonIsLitWhileAClickIsHandled) {
    TToolBar* toolbar = Form1->ToolBar1;
    constexpr int kIndex = 1;  // "Copie RVB": its handler stands aside for this test
    TToolButton* button = toolbar->Button(kIndex);
    const TNotifyEvent handler = button->OnClick;
    LRESULT litDuringClick = -2;
    button->OnClick = [&](TObject*) { litDuringClick = SendMessageW(toolbar->Handle(), TB_GETHOTITEM, 0, 0); };
    PutPointerAt(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    SendMessageW(toolbar->Handle(), TB_SETHOTITEM, kIndex, 0);
    ASSERT_EQ(SendMessageW(toolbar->Handle(), TB_GETHOTITEM, 0, 0), kIndex);
    SendMessageW(GetParent(toolbar->Handle()), WM_COMMAND, MAKEWPARAM(button->CommandId(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(toolbar->Handle()));
    button->OnClick = handler;
    EXPECT_EQ(litDuringClick, -1);
    EXPECT_EQ(SendMessageW(toolbar->Handle(), TB_GETHOTITEM, 0, 0), -1);
}

// Subclassers of another's, as a tool that watches windows or an accessibility aid installs them
// after the program made its windows: one replaces the window procedure, the other takes a place in
// the common controls' chain of subclasses (and leaves it at WM_NCDESTROY, as documented). Each
// notes the messages it passes on.
std::map<HWND, WNDPROC> replacedProcedures;
std::map<HWND, std::set<UINT>> passedOnByReplacement, passedOnByChain;

LRESULT CALLBACK ReplacementProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    passedOnByReplacement[window].insert(message);
    return CallWindowProcW(replacedProcedures[window], window, message, wParam, lParam);
}

LRESULT CALLBACK ChainedSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    passedOnByChain[window].insert(message);
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, &ChainedSubclass, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

// Subclassed again after the program made them, the system's controls (the edit, the toolbar) and
// ours (the panel that holds them) still hand every message to their objects and to the classes
// behind them; the subclassers see them all, and each control knows when its window is destroyed.
TEST(Framework, ControlsSubclassedByAnotherStillGetTheirMessagesToTheEnd) {
    const struct {
        const char* how;
        bool chained, replaced;  // the chain's subclass comes first when both are used
    } cases[] = {
        {"a replaced window procedure", false, true},
        {"a subclass in the common controls' chain", true, false},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        replacedProcedures.clear();
        passedOnByReplacement.clear();
        passedOnByChain.clear();
        std::unique_ptr<TForm1> form = AnotherMainWindow();
        TEdit* edit = form->Edit1;
        TToolBar* toolbar = form->ToolBar1;
        TPanel* panel = form->Panel1;
        const HWND windows[] = {edit->Handle(), toolbar->Handle(), panel->Handle()};
        for (HWND window : windows) {
            if (c.chained) {
                ASSERT_TRUE(SetWindowSubclass(window, &ChainedSubclass, 7, 0));
            }
            if (c.replaced)
                replacedProcedures[window] = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProcedure)));
        }

        // The toolbar's class answers, its button takes its press, the panel hands it its command.
        EXPECT_EQ(SendMessageW(toolbar->Handle(), TB_BUTTONCOUNT, 0, 0), toolbar->ButtonCount());
        TToolButton* dragButton = toolbar->Button(6);
        TToolButton* copyButton = toolbar->Button(1);
        ASSERT_TRUE(dragButton != nullptr && copyButton != nullptr);
        int presses = 0, clicks = 0;
        dragButton->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
        copyButton->OnClick = [&](TObject*) { ++clicks; };
        const LPARAM onIt = MAKELPARAM(dragButton->Left() + 5, dragButton->Top() + 5);
        SendMessageW(toolbar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, onIt);
        SendMessageW(toolbar->Handle(), WM_LBUTTONUP, 0, onIt);
        SendMessageW(panel->Handle(), WM_COMMAND, MAKEWPARAM(copyButton->CommandId(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(toolbar->Handle()));
        EXPECT_EQ(presses, 1) << "presses on the toolbar's drag button";
        EXPECT_EQ(clicks, 1) << "clicks on the toolbar's copy button";

        // The edit's class takes what is typed; the panel answers the edit's colour.
        edit->SetCaption("");
        for (const wchar_t typed : std::wstring(L"ab"))
            SendMessageW(edit->Handle(), WM_CHAR, typed, 0);
        EXPECT_EQ(edit->Caption(), "ab");
        edit->SetColor(TColor{0x123456});
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        EXPECT_NE(SendMessageW(panel->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.Get()),
                               reinterpret_cast<LPARAM>(edit->Handle())),
                  0);
        EXPECT_EQ(GetBkColor(dc.Get()), ColorToRGB(TColor{0x123456}));

        const auto passedOn = [&](HWND window, UINT message) {
            return (!c.replaced || passedOnByReplacement[window].count(message) == 1) &&
                   (!c.chained || passedOnByChain[window].count(message) == 1);
        };
        EXPECT_TRUE(passedOn(toolbar->Handle(), TB_BUTTONCOUNT) && passedOn(toolbar->Handle(), WM_LBUTTONDOWN));
        EXPECT_TRUE(passedOn(edit->Handle(), WM_CHAR));
        EXPECT_TRUE(passedOn(panel->Handle(), WM_COMMAND) && passedOn(panel->Handle(), WM_CTLCOLOREDIT));

        // The system destroys the windows: each subclasser sees the last message of each window, and
        // each control lets go of its window.
        DestroyWindow(form->Handle());
        for (HWND window : windows) {
            SCOPED_TRACE(testing::Message() << "window " << window);
            EXPECT_TRUE(passedOn(window, WM_NCDESTROY)) << "a subclasser missed WM_NCDESTROY";
        }
        EXPECT_EQ(edit->Handle(), nullptr);
        EXPECT_EQ(toolbar->Handle(), nullptr);
        EXPECT_EQ(panel->Handle(), nullptr);
    }
}

// Destroying a form, its controls go before the components they use: the toolbar's window is
// gone when its image list is destroyed.
HWND toolbarBeingTornDown = nullptr;
std::vector<std::string> imageListsDestroyed;
decltype(&ImageList_Destroy) systemImageListDestroy = nullptr;

BOOL WINAPI NoteImageListDestroyed(HIMAGELIST list) {
    imageListsDestroyed.push_back(IsWindow(toolbarBeingTornDown) ? "while the toolbar's window still existed"
                                                                 : "after the toolbar's window");
    return systemImageListDestroy(list);
}

TEST(Framework, AFormsControlsAreDestroyedBeforeTheImageListTheyUse) {
    std::unique_ptr<TForm1> form = AnotherMainWindow();
    toolbarBeingTornDown = form->ToolBar1->Handle();
    ASSERT_NE(SendMessageW(toolbarBeingTornDown, TB_GETIMAGELIST, 0, 0), 0) << "the toolbar holds no image list";
    imageListsDestroyed.clear();
    systemImageListDestroy = __imp_ImageList_Destroy;
    {
        const ImportPatch noted(__imp_ImageList_Destroy, &NoteImageListDestroyed);
        form.reset();
    }
    EXPECT_EQ(imageListsDestroyed, std::vector<std::string>{"after the toolbar's window"});
}

}  // namespace
