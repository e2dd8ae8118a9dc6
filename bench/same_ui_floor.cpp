// The floor for start-up with the program's own main window: a plain Win32 program, written without
// the program's framework, that makes the same main window from the same resources as a careful
// hand-written program would, and takes the picker's snapshot before showing it, as the program
// does. Tintorel's start-up over this one's is what the framework costs. Titled "SameUiFloor" so the
// benchmark can see it appear; it ends when its window is closed.
//
// What it makes, at the places, sizes, colours and fonts of resources/Unit1.dfm: a borderless
// window in the main panel's colour, centred on the primary screen; the value panels (sunken, bold
// white "0" on dark blue) and the white swatch (raised), each a small child window; the hidden edit
// beneath them; the flat toolbar of nine buttons, its images from the TOOLBARIMAGES bitmaps in an
// image list, with the buttons' hints as tooltips; the labels, painted by the window itself. Each
// font is made once. The layout is scaled from 96 dpi to the system's dpi as the program scales it
// (the manifest makes the process per-monitor aware). Its buttons do nothing: only its start-up is
// measured.
//
// At start-up, in the program's order: the main window is made, hidden; then the picker's window,
// full-screen, topmost and hidden, and its snapshot: the whole primary screen copied into a 24-bit
// DIB section in bands of rows, so that the system's buffers for reading the screen stay small
// instead of leaving a screen's worth in the heap; then the main window is shown.
//
// Usage: same_ui_floor.exe
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <iterator>

#include "screen_copy.h"

namespace {

constexpr int kDesignDpi = 96;
constexpr COLORREF kPanelColour = RGB(82, 104, 118);
constexpr COLORREF kReadoutColour = RGB(38, 66, 80);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kImageMaskColour = RGB(255, 0, 255);
constexpr wchar_t kMainClass[] = L"SameUiFloor";
constexpr wchar_t kPanelClass[] = L"SameUiFloorPanel";
constexpr wchar_t kPickerClass[] = L"SameUiFloorPicker";

struct Box {
    int left, top, width, height;
};

constexpr SIZE kClient{375, 99};

enum FontId { kTahoma11, kArial12BoldItalic, kArial11, kSansSerif11Bold, kTahoma9, kArial13Bold, kFontCount };
struct FontDesign {
    const wchar_t* name;
    int height;
    bool bold;
    bool italic;
};
constexpr FontDesign kFonts[kFontCount] = {
    {L"Tahoma", -11, false, false},       {L"Arial", -12, true, true},   {L"Arial", -11, false, false},
    {L"MS Sans Serif", -11, true, false}, {L"Tahoma", -9, false, false}, {L"Arial", -13, true, false},
};

// Painted by the main window in this order. A label that wraps its words in the description is
// given its lines; one sized to its text there is not cut at its box.
struct Label {
    Box box;
    const wchar_t* text;
    FontId font;
    COLORREF colour;  // CLR_INVALID: the system's window text colour
    UINT format;
};
constexpr UINT kCut = DT_NOPREFIX | DT_LEFT;
constexpr UINT kWhole = kCut | DT_NOCLIP;
constexpr Label kLabels[] = {
    {{99, 20, 47, 45}, L"Rouge =\nVert     =\nBleu     =", kArial12BoldItalic, kWhite, kCut},
    {{183, 20, 42, 45}, L"Hexa =\nHtml  =\nD\u00e9ci  =", kArial12BoldItalic, kWhite, kCut},
    {{291, 57, 81, 15}, L"delphi-cbuider", kArial12BoldItalic, kWhite, kWhole},
    {{5, 0, 369, 14},
     L"  Couleur trouv\u00e9e                       %                        Valeurs     Coordon\u00e9es: X/Y",
     kArial11,
     kLime,
     kWhole},
    {{295, 13, 33, 12}, L"0", kSansSerif11Bold, kWhite, kCut},
    {{337, 13, 33, 12}, L"0", kSansSerif11Bold, kWhite, kCut},
    {{327, 14, 4, 13}, L"/", kTahoma11, kWhite, kWhole},
    {{175, 88, 119, 11}, L"Tintorel 1.0 \u2013 pipette", kTahoma9, CLR_INVALID, kWhole},
};

// PR, PV, PB, PHV, PHR, PHB, PC, PC2.
constexpr Box kReadouts[] = {{149, 17, 28, 17}, {149, 33, 28, 17}, {149, 49, 28, 17}, {225, 17, 63, 17},
                             {225, 33, 63, 17}, {225, 49, 63, 17}, {291, 25, 83, 17}, {291, 41, 83, 17}};
constexpr Box kSwatch{0, 20, 93, 79};
constexpr int kSwatchBorder = 1;
constexpr POINT kEditAt{231, 33};
constexpr int kEditWidth = 54;
constexpr POINT kToolbarAt{95, 70};
constexpr SIZE kButton{31, 22};
constexpr SIZE kImage{24, 16};
// The room the toolbar keeps around a button's image, given as the program gives it: left to its
// default, the toolbar draws the images two pixels lower.
constexpr SIZE kButtonPadding{7, 6};
constexpr const wchar_t* kHints[] = {L"Chercher",         L"Copie RVB",        L"Copie HTML",
                                     L"Copie Hexa",       L"Copie C++/Delphi", L"Aide",
                                     L"D\u00e9placement", L"Site Internet",    L"Quitter"};

constexpr int kSwatchId = 10;
constexpr int kFirstReadoutId = 11;
constexpr int kToolbarId = 20;
constexpr int kEditId = 21;
constexpr int kFirstButtonId = 100;

// Made once, for the life of the process.
int dpi = kDesignDpi;
HFONT fonts[kFontCount] = {};
HBRUSH readoutBrush = nullptr;

// Places and sizes round half away from zero; font heights and button widths toward zero.
int Scale(int design) {
    return MulDiv(design, dpi, kDesignDpi);
}
int ScaleTowardZero(int design) {
    return design * dpi / kDesignDpi;
}
RECT Scale(const Box& box) {
    const int left = Scale(box.left), top = Scale(box.top);
    return {left, top, left + Scale(box.width), top + Scale(box.height)};
}

void CreateFonts() {
    for (int i = 0; i < kFontCount; ++i) {
        const FontDesign& f = kFonts[i];
        fonts[i] = CreateFontW(ScaleTowardZero(f.height), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, f.name);
    }
}

void PaintLabels(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ original = GetCurrentObject(dc, OBJ_FONT);
    for (const Label& label : kLabels) {
        SelectObject(dc, fonts[label.font]);
        SetTextColor(dc, label.colour == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : label.colour);
        RECT box = Scale(label.box);
        DrawTextW(dc, label.text, -1, &box, label.format);
    }
    SelectObject(dc, original);
    EndPaint(window, &paint);
}

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintLabels(window);
            return 0;
        case WM_NOTIFY: {
            // The toolbar's tooltips ask for the buttons' hints.
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            const UINT_PTR button = info->hdr.idFrom - kFirstButtonId;
            if (info->hdr.code == TTN_GETDISPINFOW && button < std::size(kHints)) {
                info->lpszText = const_cast<wchar_t*>(kHints[button]);
                return 0;
            }
            break;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The value panels and the swatch.
LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT rect;
    GetClientRect(window, &rect);
    if (GetDlgCtrlID(window) == kSwatchId) {
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        InflateRect(&rect, -Scale(kSwatchBorder), -Scale(kSwatchBorder));
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
    } else {
        DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        FillRect(dc, &rect, readoutBrush);
        wchar_t text[32];
        const int length = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
        HGDIOBJ original = SelectObject(dc, fonts[kArial13Bold]);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kWhite);
        DrawTextW(dc, text, length, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, original);
    }
    EndPaint(window, &paint);
    return 0;
}

bool RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = MainProcedure;
    main.hInstance = instance;
    main.hIcon = LoadIconW(instance, L"MAINICON");
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = CreateSolidBrush(kPanelColour);
    main.lpszClassName = kMainClass;
    WNDCLASSEXW panel = main;
    panel.lpfnWndProc = PanelProcedure;
    panel.hIcon = nullptr;
    panel.hbrBackground = nullptr;  // the panels paint all of themselves
    panel.lpszClassName = kPanelClass;
    // The picker shows no pointer.
    WNDCLASSEXW picker = panel;
    picker.lpfnWndProc = DefWindowProcW;
    picker.hCursor = nullptr;
    picker.lpszClassName = kPickerClass;
    return RegisterClassExW(&main) && RegisterClassExW(&panel) && RegisterClassExW(&picker);
}

HWND CreateChild(HWND parent,
                 const wchar_t* className,
                 const wchar_t* text,
                 DWORD style,
                 RECT bounds,
                 int id,
                 DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, bounds.left,
                           bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// The image set drawn for the scale nearest the display's, among those that fit the buttons.
const wchar_t* ToolbarImages(SIZE room, SIZE& image) {
    struct Set {
        int percent;
        const wchar_t* name;
    };
    constexpr Set kSets[] = {
        {100, L"TOOLBARIMAGES"}, {125, L"TOOLBARIMAGES_125"}, {150, L"TOOLBARIMAGES_150"}, {200, L"TOOLBARIMAGES_200"}};
    const Set* chosen = &kSets[0];
    for (const Set& set : kSets) {
        const SIZE size{kImage.cx * set.percent / 100, kImage.cy * set.percent / 100};
        if (size.cx <= room.cx && size.cy <= room.cy &&
            std::abs(set.percent * kDesignDpi - 100 * dpi) < std::abs(chosen->percent * kDesignDpi - 100 * dpi))
            chosen = &set;
    }
    image = {kImage.cx * chosen->percent / 100, kImage.cy * chosen->percent / 100};
    return chosen->name;
}

void CreateToolbar(HWND parent) {
    const SIZE button{ScaleTowardZero(kButton.cx), Scale(kButton.cy)};
    SIZE image{};
    const wchar_t* images = ToolbarImages({button.cx - kButtonPadding.cx, button.cy - kButtonPadding.cy}, image);
    const int count = static_cast<int>(std::size(kHints));
    // Transparent: the window's own background shows between and behind the flat buttons.
    HWND toolbar = CreateChild(
        parent, TOOLBARCLASSNAMEW, nullptr,
        TBSTYLE_FLAT | TBSTYLE_TRANSPARENT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
        {Scale(kToolbarAt.x), Scale(kToolbarAt.y), Scale(kToolbarAt.x) + button.cx * count,
         Scale(kToolbarAt.y) + button.cy},
        kToolbarId);
    HIMAGELIST list = ImageList_Create(image.cx, image.cy, ILC_COLORDDB | ILC_MASK, count, 0);
    HBITMAP strip =
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), images, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ImageList_AddMasked(list, strip, kImageMaskColour);
    DeleteObject(strip);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETPADDING, 0, MAKELPARAM(kButtonPadding.cx, kButtonPadding.cy));
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    TBBUTTON buttons[std::size(kHints)] = {};
    for (int i = 0; i < count; ++i)
        buttons[i] = {i, kFirstButtonId + i, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    SendMessageW(toolbar, TB_ADDBUTTONSW, count, reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

// A single-line edit is as high as its font's line and its frame.
int EditHeight() {
    HDC screen = GetDC(nullptr);
    HGDIOBJ original = SelectObject(screen, fonts[kTahoma11]);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, original);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight + 8;
}

// The children, topmost first: each new child goes beneath those made before it, so the edit, made
// last, lies under the panels that hide it, and where two panels meet the later one in the
// description is on top.
void CreateChildren(HWND window) {
    const int readouts = static_cast<int>(std::size(kReadouts));
    CreateChild(window, kPanelClass, L"0", 0, Scale(kReadouts[readouts - 1]), kFirstReadoutId + readouts - 1);
    CreateToolbar(window);
    for (int i = readouts - 2; i >= 0; --i)
        CreateChild(window, kPanelClass, L"0", 0, Scale(kReadouts[i]), kFirstReadoutId + i);
    CreateChild(window, kPanelClass, nullptr, 0, Scale(kSwatch), kSwatchId);
    const int editLeft = Scale(kEditAt.x), editTop = Scale(kEditAt.y);
    HWND edit = CreateChild(window, L"EDIT", L"0", WS_TABSTOP | ES_AUTOHSCROLL,
                            {editLeft, editTop, editLeft + Scale(kEditWidth), editTop + EditHeight()}, kEditId,
                            WS_EX_CLIENTEDGE);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[kTahoma11]), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    dpi = static_cast<int>(GetDpiForSystem());
    CreateFonts();
    readoutBrush = CreateSolidBrush(kReadoutColour);
    if (!RegisterClasses(instance))
        return 1;

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = Scale(kClient.cx), height = Scale(kClient.cy);
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kMainClass, L"SameUiFloor", WS_POPUP | WS_CLIPCHILDREN,
                                  (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, nullptr,
                                  nullptr, instance, nullptr);
    if (!window)
        return 1;
    CreateChildren(window);

    HWND picker = CreateWindowExW(WS_EX_TOPMOST, kPickerClass, L"SameUiFloorPicker", WS_POPUP, 0, 0, screenWidth,
                                  screenHeight, window, nullptr, instance, nullptr);
    if (!picker || !CopyScreenInBands(screenWidth, screenHeight))
        return 1;

    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
