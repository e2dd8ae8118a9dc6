// Where start-up time goes, timed inside the process with the performance counter. Without an
// argument: the program's own start-up steps (ui/startup.cpp, then the showing Application->Run
// begins with), one by one, in the program's order. With one: a part of those steps, alone in a
// process of its own, at the point of start-up where the program meets it (after Initialize; the
// picker's parts after the main window is made), so each part pays what it would pay there for
// being first. The parts of the main window use the framework as the program does: forms made from
// Unit1.dfm cut down to one kind of control, or the framework's own calls on their own. bench/run
// --trace runs it and gives min / median / max per line; nothing here judges a figure.
//
// Usage: startup_phases.exe [description | frame | labels | panels | edit | toolbar | imagelist |
//                            tooltips | fonts | picker | show]
//   description  Unit1.dfm loaded from the resources, parsed alone, then read into a main window
//                object (parsed again, components made and bound; no window)
//   frame        a main window from Unit1.dfm cut down to the form and the panel that holds every
//                control: read, laid out, its windows made (what CreateForm does)
//   labels, panels, edit, toolbar
//                the same with that kind of control kept on the panel (the toolbar with its buttons
//                and image list); each includes the frame
//   imagelist    the frame with the image list made first, then the list loaded from its strip
//   tooltips     the frame made first, then a tooltip window with a tool per toolbar button, made as
//                the system's toolbar makes them for its hints
//   fonts        every control's font of Unit1.dfm, laid out for the display, made and used once to
//                draw its caption in a memory bitmap, as the controls' first painting does
//   picker       the main window made first; then the picker's description read and its window made
//                (CreateForm without OnCreate), its snapshot alone into a new bitmap, and the
//                snapshot again into the same bitmap
//   show         the main window and the picker made first; then the steps of showing the main window
//                (TForm::Show's) one by one
//
// Prints, for bench/run: "entry SECONDS" (the wall-clock time at wWinMain, in seconds since 1970,
// to set against the launch), then one "MILLISECONDS<TAB>WHAT" line per step or part, "note<TAB>
// TEXT" lines for what is worth knowing beside the times, and "done". Without an argument it then
// keeps its main window, as the program does, until it is closed or ended, so that the benchmark
// can see the window mapped; with one it ends.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"
#include "form_description.h"
#include "form_reader.h"
#include "text.h"

namespace {

constexpr char kMainDescription[] = "Unit1.dfm";
// The panel every control of the main window lies on: kept in every cut-down description.
constexpr std::string_view kHolder = "Panel1";

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Runs `work`, then prints how long it took, to a tenth of a microsecond (the counter's step under
// Wine), and what it was.
template <class Work>
void Timed(const char* what, Work work) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    std::printf("%.4f\t%s\n", Milliseconds(start, end), what);
    std::fflush(stdout);
}

void Note(const std::string& text) {
    std::printf("note\t%s\n", text.c_str());
    std::fflush(stdout);
}

void PrintEntryTime() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr ULONGLONG kTicksFrom1601To1970 = 116444736000000000ULL;  // in 100 ns ticks
    std::printf("entry %.6f\n", static_cast<double>(ticks - kTicksFrom1601To1970) / 1e7);
    std::fflush(stdout);
}

// --- Unit1.dfm cut down to some kinds of control ---------------------------------------------------

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One "object Name: TClass" ... "end" block, by line numbers, with the blocks inside it.
struct Block {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string name;
    std::string className;
    std::vector<Block> children;
};

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// The outermost block. The description is the program's own and well formed (its tests read it);
// property lines never begin with "object" and no value spans lines in it.
Block ReadBlocks(const std::vector<std::string_view>& lines) {
    std::vector<Block> open;
    Block root;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.starts_with("object ")) {
            const std::string_view header = line.substr(7);
            const std::size_t colon = header.find(':');
            Block block;
            block.first = i;
            block.name = std::string(Trim(header.substr(0, colon)));
            block.className = std::string(Trim(header.substr(colon + 1)));
            open.push_back(std::move(block));
        } else if (line == "end" && !open.empty()) {
            Block block = std::move(open.back());
            open.pop_back();
            block.last = i;
            if (open.empty())
                root = std::move(block);
            else
                open.back().children.push_back(std::move(block));
        }
    }
    return root;
}

bool Kept(const Block& block, const std::set<std::string>& classes) {
    if (block.name == kHolder || classes.contains(block.className))
        return true;
    for (const Block& child : block.children)
        if (Kept(child, classes))
            return true;
    return false;
}

void Emit(const Block& block,
          const std::vector<std::string_view>& lines,
          const std::set<std::string>& classes,
          std::string& out) {
    std::size_t next = 0;  // the next child block, in line order
    for (std::size_t i = block.first; i <= block.last; ++i) {
        if (next < block.children.size() && block.children[next].first == i) {
            const Block& child = block.children[next++];
            if (Kept(child, classes))
                Emit(child, lines, classes, out);
            i = child.last;
            continue;
        }
        out.append(lines[i]);
        out.push_back('\n');
    }
}

// Unit1.dfm with the form, the panel that holds everything, and only the controls of `classes`
// (with what they hold); the names still bind to TForm1's members, which stay empty for the others.
std::string CutDownDescription(const std::set<std::string>& classes) {
    const std::string text = LoadDescriptionResource(kMainDescription);
    const std::vector<std::string_view> lines = Lines(text);
    std::string out;
    Emit(ReadBlocks(lines), lines, classes, out);
    return out;
}

// What Application->CreateForm does with a form, on a form it does not keep: the description
// read, the form laid out and its windows made, then its OnCreate.
void MakeForm(TForm& form, const std::string& description, const std::string& fileName, HWND owner = nullptr) {
    ReadFormDescription(form, description, fileName, form.Bindings());
    form.Create(owner);
    form.DoCreate();
}

int CountControls(const TWinControl& container) {
    int count = 0;
    for (const auto& control : container.Controls()) {
        ++count;
        if (auto* inner = dynamic_cast<const TWinControl*>(control.get()))
            count += CountControls(*inner);
    }
    return count;
}

int CountThreadWindows(const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        int count;
    } search{className, 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64];
            if (GetClassNameW(window, name, 64) > 0 && lstrcmpiW(name, s->className) == 0)
                ++s->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// --- The start-up steps ------------------------------------------------------------------------------

int StartUpSteps() {
    Timed("Application->Initialize (common controls)", [] { Application->Initialize(); });
    Application->MainFormOnTaskBar = true;
    Timed("CreateForm(Form1): the main window made, hidden", [] { Application->CreateForm(Form1); });
    Timed("CreateForm(Form2): the picker made, hidden, its snapshot included", [] { Application->CreateForm(Form2); });
    Timed("the main window shown and painted (Form1->Show, as Application->Run begins)", [] { Form1->Show(); });
    Timed("the messages the showing queued, handled until none waits", [] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && Application->HandleMessage()) {
        }
    });
    std::printf("done\n");
    std::fflush(stdout);
    while (Application->HandleMessage()) {
    }
    return 0;
}

// --- The parts -------------------------------------------------------------------------------------

void DescriptionPart() {
    std::string text;
    Timed("Unit1.dfm loaded from the resources", [&] { text = LoadDescriptionResource(kMainDescription); });
    Timed("Unit1.dfm parsed, the parser alone", [&] { dfm::ParseFormDescription(text, kMainDescription); });
    auto form = std::make_unique<TForm1>();
    Timed("Unit1.dfm read into a TForm1: parsed, components made and bound, no window",
          [&] { ReadFormDescription(*form, text, kMainDescription, form->Bindings()); });
    Note("Unit1.dfm: " + std::to_string(text.size()) + " bytes, " + std::to_string(CountControls(*form)) + " controls");
}

void CutDownPart(const char* what, const std::set<std::string>& classes) {
    const std::string description = CutDownDescription(classes);
    auto form = std::make_unique<TForm1>();
    Timed(what, [&] { MakeForm(*form, description, kMainDescription); });
    if (classes.contains("TToolBar")) {
        Note("tooltip windows once the toolbar is made: " + std::to_string(CountThreadWindows(TOOLTIPS_CLASSW)));
    }
}

void ImageListPart() {
    auto form = std::make_unique<TForm1>();
    MakeForm(*form, CutDownDescription({"TImageList"}), kMainDescription);
    Timed("the toolbar's image list loaded from its strip (TImageList::Handle), after the frame",
          [&] { form->ImgList->Handle(); });
    Note("image list: " + std::to_string(ImageList_GetImageCount(form->ImgList->Handle())) + " images of " +
         std::to_string(form->ImgList->Width) + " x " + std::to_string(form->ImgList->Height));
}

void TooltipsPart() {
    auto form = std::make_unique<TForm1>();
    MakeForm(*form, CutDownDescription({}), kMainDescription);
    HWND owner = form->Panel1->Handle();
    constexpr int kTools = 9;  // the toolbar's buttons
    HWND tip = nullptr;
    Timed("a tooltip window and a tool per toolbar button, as the toolbar makes them, after the frame", [&] {
        tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
        for (int i = 0; i < kTools; ++i) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = owner;
            tool.uId = static_cast<UINT_PTR>(100 + i);
            tool.rect = {31 * i, 0, 31 * (i + 1), 22};
            tool.lpszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    });
    if (tip != nullptr)
        DestroyWindow(tip);
}

void FontsPart() {
    auto form = std::make_unique<TForm1>();
    ReadFormDescription(*form, LoadDescriptionResource(kMainDescription), kMainDescription, form->Bindings());
    form->ScaleForDpi(static_cast<int>(GetDpiForSystem()));
    std::vector<TControl*> controls{form.get()};
    std::function<void(const TWinControl&)> collect = [&](const TWinControl& container) {
        for (const auto& control : container.Controls()) {
            controls.push_back(control.get());
            if (auto* inner = dynamic_cast<const TWinControl*>(control.get()))
                collect(*inner);
        }
    };
    collect(*form);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(memory, 400, 120);
    HGDIOBJ original = SelectObject(memory, canvas);
    Timed("every control's font made and drawing its caption once in a memory bitmap", [&] {
        for (TControl* control : controls) {
            SelectObject(memory, control->Font.Handle());
            TEXTMETRICW metrics;
            GetTextMetricsW(memory, &metrics);
            const std::wstring caption = Widen(control->Caption());
            RECT box{0, 0, 400, 120};
            DrawTextW(memory, caption.c_str(), static_cast<int>(caption.size()), &box, DT_NOPREFIX | DT_WORDBREAK);
        }
    });
    SelectObject(memory, original);
    DeleteObject(canvas);
    DeleteDC(memory);
    Note("fonts: one per control, " + std::to_string(controls.size()) + " controls with the form");
}

void PickerPart() {
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    auto picker = std::make_unique<TForm2>();
    const std::string name = picker->DescriptionName();
    Timed("the picker's description read and its window made (CreateForm(Form2) without OnCreate)", [&] {
        ReadFormDescription(*picker, LoadDescriptionResource(name), name, picker->Bindings());
        picker->Create(Form1->Handle());
    });
    Timed("its snapshot alone, into a new bitmap (TForm2::CaptureSnapshot)", [&] { picker->CaptureSnapshot(); });
    Timed("the snapshot again, into the same bitmap", [&] { picker->CaptureSnapshot(); });
    const ImageView view = picker->ImgArPlan->Picture.View();
    Note("snapshot: " + std::to_string(view.width) + " x " + std::to_string(view.height) + ", " +
         std::to_string(static_cast<long long>(view.stride) * view.height) + " bytes");
}

// After the start-up's two forms, the steps TForm::Show takes for the main window, one by one, as it
// takes them: placed at the centre of the screen, shown, brought to the foreground, painted.
void ShowPart() {
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    HWND window = Form1->Handle();
    Timed("Show, one step at a time: the main window centred on the screen (SetBounds)", [] {
        Form1->SetBounds((GetSystemMetrics(SM_CXSCREEN) - Form1->Width()) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - Form1->Height()) / 2, Form1->Width(), Form1->Height());
    });
    Form1->Visible = true;
    Timed("Show, one step at a time: ShowWindow", [&] { ShowWindow(window, SW_SHOWNORMAL); });
    Timed("Show, one step at a time: SetForegroundWindow", [&] { SetForegroundWindow(window); });
    Timed("Show, one step at a time: UpdateWindow, the first painting", [&] { UpdateWindow(window); });
}

int Part(std::wstring_view part) {
    Application->Initialize();
    if (part == L"description")
        DescriptionPart();
    else if (part == L"frame")
        CutDownPart("frame: the form and its panel, made from a cut-down Unit1.dfm", {});
    else if (part == L"labels")
        CutDownPart("the frame with the labels", {"TLabel"});
    else if (part == L"panels")
        CutDownPart("the frame with the value panels and the swatch", {"TPanel"});
    else if (part == L"edit")
        CutDownPart("the frame with the edit", {"TEdit"});
    else if (part == L"toolbar")
        CutDownPart("the frame with the toolbar, its buttons and image list",
                    {"TToolBar", "TToolButton", "TImageList"});
    else if (part == L"imagelist")
        ImageListPart();
    else if (part == L"tooltips")
        TooltipsPart();
    else if (part == L"fonts")
        FontsPart();
    else if (part == L"picker")
        PickerPart();
    else if (part == L"show")
        ShowPart();
    else
        return 2;
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    PrintEntryTime();
    // A failure inside a handler is said on the output rather than in a box nobody closes.
    struct PrintedFailures : TExceptionDisplay {
        void ShowException(const Exception& e) override {
            std::printf("failed\t%s\n", e.what());
            std::fflush(stdout);
        }
    };
    static PrintedFailures printed;
    SetExceptionDisplay(&printed);
    try {
        std::wstring_view part = commandLine;
        while (!part.empty() && part.front() == L' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == L' ')
            part.remove_suffix(1);
        return part.empty() ? StartUpSteps() : Part(part);
    } catch (const std::exception& e) {
        std::printf("failed\t%s\n", e.what());
    }
    std::fflush(stdout);
    return 1;
}
