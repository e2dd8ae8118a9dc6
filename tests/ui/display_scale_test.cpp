// The main window at every display scale: laid out again when the scale changes, it is the window
// that would have been made at the new scale, down to the pixel; the picker keeps its screen pixels.
// Wine shows one monitor at one scale, so a change of scale is delivered as the system delivers it,
// by the WM_DPICHANGED message.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "Unit1.h"
#include "Unit2.h"
#include "display_dpi.h"
#include "form_reader.h"
#include "import_patch.h"
#include "ui_support.h"

extern "C" decltype(&SetWindowPos) __imp_SetWindowPos;

namespace {

// The program's moves of one window, each as its place and size.
HWND movesOf = nullptr;
std::vector<std::string> moves;
decltype(&SetWindowPos) systemSetWindowPos = nullptr;

BOOL WINAPI NoteMove(HWND window, HWND after, int x, int y, int width, int height, UINT flags) {
    if (window == movesOf)
        moves.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    return systemSetWindowPos(window, after, x, y, width, height, flags);
}

// A form made from its embedded description as the application makes its forms (without their
// creation handler), placed for a monitor of `monitorDpi` and opening on one of `windowDpi`.
template <class Form>
std::unique_ptr<Form> MadeOn(int monitorDpi, int windowDpi) {
    auto form = std::make_unique<Form>();
    const std::string name = form->DescriptionName();
    ReadFormDescription(*form, LoadDescriptionResource(name), name, form->Bindings());
    const DisplayScaleAnswer display(monitorDpi, windowDpi);
    form->Create(nullptr);
    return form;
}

// The same, on a display set to `dpi`.
template <class Form>
std::unique_ptr<Form> MadeAt(int dpi) {
    return MadeOn<Form>(dpi, dpi);
}

int GdiFontHeight(HFONT font) {
    LOGFONTW description{};
    GetObjectW(font, sizeof description, &description);
    return description.lfHeight;
}

std::string Box(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// One line per control, depth first: its bounds and font as the framework holds them, and what the
// system shows of it: its window's place, the GDI font it is painted with, a label's lines, the
// toolbar's buttons and images.
void Describe(const TWinControl& container, std::vector<std::string>& lines) {
    for (const auto& owned : container.Controls()) {
        TControl* control = owned.get();
        std::ostringstream line;
        line << control->Name << " " << Box(control->BoundsRect()) << " font " << control->Font.Height() << " gdi "
             << GdiFontHeight(control->Font.Handle());
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            RECT shown;
            GetWindowRect(windowed->Handle(), &shown);
            MapWindowPoints(nullptr, container.Handle(), reinterpret_cast<POINT*>(&shown), 2);
            line << " window " << Box(shown);
        }
        if (auto* label = dynamic_cast<TLabel*>(control)) {
            line << " lines";
            for (const std::string& text : LabelLines(*label))
                line << " '" << text << "'";
        }
        if (auto* panel = dynamic_cast<TPanel*>(control))
            line << " border " << panel->BorderWidth;
        if (auto* edit = dynamic_cast<TEdit*>(control))
            line << " edit font "
                 << GdiFontHeight(reinterpret_cast<HFONT>(SendMessageW(edit->Handle(), WM_GETFONT, 0, 0)));
        if (auto* toolbar = dynamic_cast<TToolBar*>(control)) {
            const LRESULT size = SendMessageW(toolbar->Handle(), TB_GETBUTTONSIZE, 0, 0);
            auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar->Handle(), TB_GETIMAGELIST, 0, 0));
            int width = 0, height = 0;
            ImageList_GetIconSize(images, &width, &height);
            line << " buttons " << LOWORD(size) << "x" << HIWORD(size) << " images " << ImageList_GetImageCount(images)
                 << " of " << width << "x" << height << " at";
            for (int i = 0; i < toolbar->ButtonCount(); ++i) {
                RECT item{};
                SendMessageW(toolbar->Handle(), TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
                line << " " << Box(item);
            }
        }
        lines.push_back(line.str());
        if (auto* inner = dynamic_cast<const TWinControl*>(control))
            Describe(*inner, lines);
    }
}

std::vector<std::string> Layout(TForm& form) {
    RECT window, client;
    GetWindowRect(form.Handle(), &window);
    GetClientRect(form.Handle(), &client);
    std::vector<std::string> lines{"form " + std::to_string(window.right - window.left) + "x" +
                                   std::to_string(window.bottom - window.top) + " client " + Box(client) + " font " +
                                   std::to_string(form.Font.Height())};
    Describe(form, lines);
    return lines;
}

// "" when both describe the same layout, else each line that differs, as got and as wanted.
std::string LayoutDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    std::string text;
    for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string a = i < got.size() ? got[i] : "(nothing)";
        const std::string b = i < want.size() ? want[i] : "(nothing)";
        if (a != b)
            text += "\n  got:  " + a + "\n  want: " + b;
    }
    return text;
}

std::vector<std::uint32_t> ScreenPixels(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    const BITMAPINFO info = TopDown32BitInfo(width, height);
    void* bits = nullptr;
    WindowDc screen;
    UniqueBitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc memory(CreateCompatibleDC(screen.Get()));
    {
        SelectObjectGuard select(memory.Get(), bitmap.Get());
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY);
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : copy)
        pixel &= 0xFFFFFF;
    return copy;
}

// What the screen shows of the main window once it is painted and stays the same: its bottom-right
// pixel, the toolbar panel's colour at every scale, tells it is up.
std::vector<std::uint32_t> ShownPixels(TForm& form) {
    constexpr std::uint32_t kPanelColour = 0x526876;  // RGB(82, 104, 118) as a 32-bit DIB holds it
    form.Show();
    RECT area;
    GetWindowRect(form.Handle(), &area);
    std::vector<std::uint32_t> previous, current;
    for (int tries = 0; tries < 150; ++tries) {
        RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
        Sleep(20);
        current = ScreenPixels(area);
        if (!current.empty() && current.back() == kPanelColour && current == previous)
            break;
        previous = current;
    }
    form.Hide();
    Pump();
    return current;
}

// "" when both show the same, else where and how they first differ.
std::string PixelDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width) {
    if (got.size() != want.size())
        return std::to_string(got.size()) + " pixels, not " + std::to_string(want.size());
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && wrong++ == 0)
            first = i;
    if (wrong == 0)
        return "";
    std::ostringstream text;
    text << wrong << " pixels differ, the first at (" << first % width << ", " << first / width << "): " << std::hex
         << got[first] << " instead of " << want[first];
    return text.str();
}

// Its layout is that of a window made for the scale of the monitor it is on.
TEST(DisplayScale, TheMainWindowTakesTheScaleOfItsMonitor) {
    const int dpi = MonitorDpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    EXPECT_EQ(WindowDpi(Form1->Handle()), dpi);
    EXPECT_EQ(LayoutDifference(Layout(*Form1), Layout(*MadeAt<TForm1>(dpi))), "") << "at " << dpi << " dpi";
}

// Placed for one monitor, its window opens on another of another scale: it is laid out for that one
// at once, as a window made there.
TEST(DisplayScale, TheMainWindowOpeningOnAMonitorOfAnotherScaleTakesThatScale) {
    for (const auto& [placedFor, openedOn] : {std::pair{96, 144}, std::pair{192, 120}}) {
        SCOPED_TRACE("placed for " + std::to_string(placedFor) + " dpi, opened at " + std::to_string(openedOn));
        EXPECT_EQ(LayoutDifference(Layout(*MadeOn<TForm1>(placedFor, openedOn)), Layout(*MadeAt<TForm1>(openedOn))),
                  "");
    }
}

// Made at 96 dpi, then told the scale changed to 120, 144, 192 and back to 96: each time the same
// rectangles, fonts, images and pixels as a window made at that dpi, and at the end as it began.
// The window is moved once, to the place the system suggests, with the size of its layout where
// the suggested size is the system's own rounding.
TEST(DisplayScale, TheMainWindowLaidOutAgainForADpiEqualsOneMadeAtIt) {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);  // no button under it
    auto moving = MadeAt<TForm1>(96);
    const std::vector<std::string> original = Layout(*moving);
    const std::vector<std::uint32_t> originalPixels = ShownPixels(*moving);

    for (const int dpi : {120, 144, 192, 96}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
        auto made = MadeAt<TForm1>(dpi);
        RECT madeWindow;
        GetWindowRect(made->Handle(), &madeWindow);
        // The system's suggestion: its own rounding of the size, somewhere on the new monitor.
        const RECT suggested{40 + dpi, 30, 40 + dpi + 375 * dpi / 96, 30 + 99 * dpi / 96};
        moves.clear();
        movesOf = moving->Handle();
        systemSetWindowPos = __imp_SetWindowPos;
        {
            const ImportPatch noted(__imp_SetWindowPos, &NoteMove);
            SendMessageW(moving->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        }

        RECT movedWindow;
        GetWindowRect(moving->Handle(), &movedWindow);
        const RECT wanted{suggested.left, suggested.top, suggested.left + madeWindow.right - madeWindow.left,
                          suggested.top + madeWindow.bottom - madeWindow.top};
        EXPECT_EQ(moves, std::vector<std::string>{Box(wanted)}) << "the moves of the window";
        EXPECT_EQ(Box(movedWindow), Box(wanted));
        EXPECT_EQ(LayoutDifference(Layout(*moving), Layout(*made)), "");
        if (dpi == 96) {
            EXPECT_EQ(LayoutDifference(Layout(*moving), original), "");
        }
        const std::vector<std::uint32_t> movedPixels = ShownPixels(*moving);
        EXPECT_EQ(PixelDifference(movedPixels, ShownPixels(*made), madeWindow.right - madeWindow.left), "");
        if (dpi == 96) {
            EXPECT_EQ(PixelDifference(movedPixels, originalPixels, 375), "");
        }
    }
}

// The images are drawn for 100, 125, 150 and 200 %, never stretched: the set nearest to the scale
// among those the scaled buttons hold, the smaller on a tie.
TEST(DisplayScale, TheToolbarTakesTheNearestImageSetItsButtonsHold) {
    const struct {
        int buttonWidth, buttonHeight, dpi, percent;
    } cases[] = {
        {31, 22, 96, 100},
        {31, 22, 72, 100},
        {31, 22, 120, 125},
        {31, 22, 144, 150},
        {31, 22, 192, 200},
        {31, 22, 288, 200},
        // 115 %: the 125 % images and their padding need 37 pixels, the buttons have 35.
        {31, 22, 110, 100},
        // 177 %: the 200 % set would need 55 pixels of the 54.
        {31, 22, 170, 150},
        // 187.5 %: the 200 % set fits the 58-pixel buttons.
        {31, 22, 180, 200},
        // Halfway between two sets, with room for both.
        {60, 40, 132, 125},
        {60, 40, 168, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttonWidth) + "x" + std::to_string(c.buttonHeight) + " buttons at " +
                     std::to_string(c.dpi) + " dpi");
        std::string description = LoadDescriptionResource("Unit1.dfm");
        const std::string buttonWidth = "ButtonWidth = 31";
        ASSERT_NE(description.find(buttonWidth), std::string::npos);
        description.replace(
            description.find(buttonWidth), buttonWidth.size(),
            "ButtonWidth = " + std::to_string(c.buttonWidth) + "\n ButtonHeight = " + std::to_string(c.buttonHeight));
        TForm1 form;
        ReadFormDescription(form, description, "Unit1.dfm", form.Bindings());
        form.ScaleForDpi(c.dpi);
        EXPECT_EQ(form.ImgList->Width, 24 * c.percent / 100);
        EXPECT_EQ(form.ImgList->Height, 16 * c.percent / 100);
        int width = 0, height = 0;
        ImageList_GetIconSize(form.ImgList->Handle(), &width, &height);
        EXPECT_EQ(width, form.ImgList->Width);
        EXPECT_EQ(height, form.ImgList->Height);
        EXPECT_EQ(ImageList_GetImageCount(form.ImgList->Handle()), 9);
    }
}

// The picker covers the screen pixel for pixel whatever the scale: its lens stays 64 x 64 screen
// pixels and a pick is the exact pixel under the pointer.
TEST(DisplayScale, ThePickerKeepsItsScreenPixelsAtEveryScale) {
    auto at192 = MadeAt<TForm2>(192);
    EXPECT_EQ(Box(at192->ImgZoom->BoundsRect()), "2,2 64x64");
    EXPECT_EQ(Box(at192->ImgArPlan->BoundsRect()), "0,0 125x68");

    RECT before, after;
    GetWindowRect(Form2->Handle(), &before);
    const RECT suggested{0, 0, 250, 136};
    SendMessageW(Form2->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    GetWindowRect(Form2->Handle(), &after);
    EXPECT_EQ(Box(after), Box(before));
    EXPECT_EQ(Form2->ImgZoom->Width(), 64);
    EXPECT_EQ(Form2->ImgZoom->Height(), 64);
    EXPECT_EQ(Form2->ImgZoom->Picture.Width(), 64);
    EXPECT_EQ(Form2->ImgZoom->Picture.Height(), 64);

    for (const POINT at : {POINT{333, 222}, POINT{0, 0}, POINT{1279, 799}}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        PostMessageW(Form2->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PostMessageW(Form2->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(Form2->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(Form2->ShowModal(), mrOk);
        EXPECT_EQ(Form2->ImgZoom->Left(), at.x - 32);
        EXPECT_EQ(Form2->ImgZoom->Width(), 64);
        EXPECT_EQ(Form1->ShownReadouts(), FormatReadouts(PatternColor(at.x, at.y), at.x + 5, at.y + 5));
    }
}

}  // namespace
