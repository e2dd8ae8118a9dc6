/*
 * Puts the tests in charge of what the program meets in Windows: a painted desktop to capture,
 * replaced system calls, callbacks run between its messages, and a clipboard held by a second
 * process. Each replacement saves the old address from this executable's import slot before
 * patching, and hands on the calls it does not answer itself. Scoped objects such as
 * DisplayScaleAnswer and ExceptionRecorder only change file-level state that these replacements
 * read at each call. That state has no lock, so it belongs to the one thread that runs the forms
 * and the tests.
 */
#include "ui_support.h"

#include <gtest/gtest.h>

#include "import_patch.h"
#include "text.h"

#include <cstdlib>
#include <cstring>

// The slots through which this executable calls MessageBoxW and GetProcAddress.
extern "C" decltype(&MessageBoxW) __imp_MessageBoxW;
extern "C" decltype(&GetProcAddress) __imp_GetProcAddress;
extern "C" decltype(&GetCursorPos) __imp_GetCursorPos;

namespace {

// The window starts at the screen's corner and has no border, so client (x, y) is also screen (x,
// y), and a captured pixel can be checked against PatternColor directly.
LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const BITMAPINFO info = TopDown32BitInfo(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColorSample c = PatternColor(x, y);
            // Red 1, green 2, blue 3 becomes 0x00010203, which lies in memory as 3, 2, 1, 0: the
            // blue-first order of a 32-bit DIB.
            pixels[static_cast<std::size_t>(y) * width + x] = std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
        }
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
}

MessageBoxWatcher* activeWatcher = nullptr;

// Called for each top-level window of the thread. It returns TRUE even after a match, so one tick
// handles every box that is open.
BOOL CALLBACK CloseBox(HWND window, LPARAM) {
    wchar_t className[32];
    GetClassNameW(window, className, 32);
    // #32770 is the system's dialog class, which message boxes use. A box not yet visible is left
    // for a later tick.
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    wchar_t caption[256];
    GetWindowTextW(window, caption, 256);
    wchar_t text[4096] = L"";
    GetDlgItemTextW(window, 0xFFFF, text, 4096);
    activeWatcher->boxes.push_back({Narrow(caption), Narrow(text)});
    // Posted, so the box's own modal loop closes it. Posted messages are taken before timer
    // messages, so the next tick does not record the same box again.
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

}  // namespace

StartupState startup;

namespace {
// Entries are only added, never removed: an index travelling in a posted message or serving as a
// timer id keeps naming the same probe.
std::vector<std::function<void()>> probes;
constexpr UINT kProbeMessage = WM_APP + 7;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbeMessage) {
        probes.at(wParam)();
        return 0;
    }
    if (message == WM_TIMER) {
        // A window timer repeats until killed. Stopping it before the probe runs keeps it to one
        // run even if the probe enters a message loop of its own.
        KillTimer(window, wParam);
        probes.at(wParam)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

// Made on the first call and owned by that thread, so the probes run in whichever message loop the
// thread is in, a modal one included.
HWND ProbeWindow() {
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ProbeProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TestProbe";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, L"TestProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    }();
    return window;
}

void PostProbe(const std::function<void()>& probe) {
    probes.push_back(probe);
    PostMessageW(ProbeWindow(), kProbeMessage, probes.size() - 1, 0);
}

void ProbeWhenIdle(UINT milliseconds, const std::function<void()>& probe) {
    probes.push_back(probe);
    SetTimer(ProbeWindow(), probes.size() - 1, milliseconds, nullptr);
}

void PutPointerAt(int x, int y) {
    SetCursorPos(x, y);
    MSG queued;
    // PM_QS_INPUT limits the removal to moves that came as input; those a test has posted stay in
    // the queue.
    while (PeekMessageW(&queued, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE | PM_QS_INPUT)) {
    }
}

BITMAPINFO TopDown32BitInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is element y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

HWND ShowPatternDesktop() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PatternProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TestPatternDesktop";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"TestPatternDesktop", L"TestPattern", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // UpdateWindow sends WM_PAINT at once instead of waiting for a message loop, and GdiFlush
    // completes the batched drawing, so the pattern is up before anyone captures the screen.
    UpdateWindow(window);
    GdiFlush();
    return window;
}

namespace {
ExceptionRecorder* activeRecorder = nullptr;
decltype(&MessageBoxW) systemMessageBox = nullptr;

// A recorder takes precedence over a watcher when both live. The IDOK returned lets the program go
// on as if the box had been closed by its button.
int WINAPI InterceptMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // The icon is a value within the mask, not a single bit: a warning is 0x30 and contains the
    // error icon's 0x10, so a plain bit test would catch warnings too.
    if ((type & MB_ICONMASK) != MB_ICONERROR || (activeRecorder == nullptr && activeWatcher != nullptr))
        return systemMessageBox(owner, text, caption, type);
    const std::string shown = text != nullptr ? Narrow(text) : "";
    if (activeRecorder != nullptr)
        activeRecorder->messages.push_back(shown);
    else
        ADD_FAILURE() << "an error box was shown: \"" << shown << "\"";
    return IDOK;
}
}  // namespace

// To be called once: the slot must still hold the system's address when it is saved, or
// InterceptMessageBox would pass boxes on to itself.
void InterceptErrorBoxes() {
    systemMessageBox = __imp_MessageBoxW;
    static const ImportPatch intercepted(__imp_MessageBoxW, &InterceptMessageBox);
}

namespace {
// The dpis the stand-ins report; 0 while they give the system's answers.
int answeredMonitorDpi = 0;
int answeredWindowDpi = 0;
decltype(&GetProcAddress) systemLookUp = nullptr;
using DpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using DpiForWindowCall = UINT(WINAPI*)(HWND);
DpiForMonitorCall systemDpiForMonitor = nullptr;
DpiForWindowCall systemDpiForWindow = nullptr;

// The dpi is checked at each call rather than at look-up, so an address the program looked up once
// and kept still follows every later DisplayScaleAnswer.
HRESULT WINAPI AnswerDpiForMonitor(HMONITOR monitor, int kind, UINT* x, UINT* y) {
    if (answeredMonitorDpi == 0)
        return systemDpiForMonitor(monitor, kind, x, y);
    *x = *y = static_cast<UINT>(answeredMonitorDpi);
    return S_OK;
}

UINT WINAPI AnswerDpiForWindow(HWND window) {
    return answeredWindowDpi == 0 ? systemDpiForWindow(window) : static_cast<UINT>(answeredWindowDpi);
}

// A call's address as another function type (through a function type without parameters, the one
// cast GCC accepts between unrelated function types).
template <class To, class From>
To AsCall(From call) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(call));
}

// A call the system lacks stays missing; the two scale calls it has are answered by the stand-ins.
FARPROC WINAPI LookUpWithScaleAnswers(HMODULE module, LPCSTR name) {
    const FARPROC found = systemLookUp(module, name);
    // GetProcAddress also accepts an ordinal in place of the name; that is no pointer, and strcmp
    // must not read it.
    if (found == nullptr || IS_INTRESOURCE(name))
        return found;
    if (std::strcmp(name, "GetDpiForMonitor") == 0) {
        systemDpiForMonitor = AsCall<DpiForMonitorCall>(found);
        return AsCall<FARPROC>(&AnswerDpiForMonitor);
    }
    if (std::strcmp(name, "GetDpiForWindow") == 0) {
        systemDpiForWindow = AsCall<DpiForWindowCall>(found);
        return AsCall<FARPROC>(&AnswerDpiForWindow);
    }
    return found;
}
}  // namespace

// The scale calls are found at run time and have no import slot of their own to patch, so the
// look-up itself is replaced. Like InterceptErrorBoxes, this must run only once.
void AnswerDisplayScaleLookUps() {
    systemLookUp = __imp_GetProcAddress;
    static const ImportPatch answered(__imp_GetProcAddress, &LookUpWithScaleAnswers);
}

// Answers nest when destroyed in reverse order: with 144 outside and 192 inside, the inner one's
// end brings back 144, and the outer one's end brings back 0, the system's own answers.
DisplayScaleAnswer::DisplayScaleAnswer(int monitorDpi, int windowDpi)
    : previousMonitorDpi_(answeredMonitorDpi), previousWindowDpi_(answeredWindowDpi) {
    answeredMonitorDpi = monitorDpi;
    answeredWindowDpi = windowDpi;
}

DisplayScaleAnswer::~DisplayScaleAnswer() {
    answeredMonitorDpi = previousMonitorDpi_;
    answeredWindowDpi = previousWindowDpi_;
}

namespace {
decltype(&GetCursorPos) systemGetCursorPos = nullptr;
int pointerQueries = 0;

BOOL WINAPI CountedGetCursorPos(POINT* point) {
    ++pointerQueries;
    return systemGetCursorPos(point);
}
}  // namespace

PointerQueryCounter::PointerQueryCounter() {
    systemGetCursorPos = __imp_GetCursorPos;
    pointerQueries = 0;
    // Patched last: from here on a call reaches CountedGetCursorPos, which needs the saved
    // address.
    patch_.emplace(__imp_GetCursorPos, &CountedGetCursorPos);
}

PointerQueryCounter::~PointerQueryCounter() = default;

int PointerQueryCounter::Count() const {
    return pointerQueries;
}

ExceptionRecorder::ExceptionRecorder() : previous_(activeRecorder) {
    activeRecorder = this;
}

ExceptionRecorder::~ExceptionRecorder() {
    activeRecorder = previous_;
}

// A timer without a window calls Tick from any loop of this thread that dispatches messages. The
// system picks its id, which KillTimer needs later.
MessageBoxWatcher::MessageBoxWatcher() : timer_(SetTimer(nullptr, 0, 30, &MessageBoxWatcher::Tick)) {
    activeWatcher = this;
}

MessageBoxWatcher::~MessageBoxWatcher() {
    KillTimer(nullptr, timer_);
    activeWatcher = nullptr;
}

void CALLBACK MessageBoxWatcher::Tick(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer does not remove a timer message already queued, so a tick can still arrive after
    // the watcher has gone.
    if (activeWatcher != nullptr)
        EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

std::vector<std::string> LabelLines(TLabel& label) {
    const ScreenFontDc screen(label.Font.Handle());
    std::vector<std::string> lines;
    for (const std::wstring& line : label.WrappedLines(screen.Get()))
        lines.push_back(Narrow(line));
    return lines;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Gives an empty string when the clipboard holds no text. The data handle stays the clipboard's
// property, so it is unlocked after copying but not freed.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return "<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Narrow(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::wstring WindowsPathFromEnvironment(const char* variable) {
    const char* path = std::getenv(variable);
    return path != nullptr ? WindowsPathOf(path) : std::wstring();
}

// "/build/a.dll" becomes "Z:\build\a.dll"; a relative "a/b" becomes "a\b" without a drive, and an
// empty path stays empty.
std::wstring WindowsPathOf(const char* path) {
    std::wstring wide = Widen(path);
    if (!wide.empty() && wide[0] == L'/')
        wide = L"Z:" + wide;
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

namespace {
constexpr wchar_t kClipboardHeldEvent[] = L"TintorelUiTestsClipboardHeld";
constexpr DWORD kClipboardHoldMs = 300;
constexpr DWORD kHolderTimeoutMs = 30000;

// Waits for one of the handles while answering the messages other programs send this thread: the
// holder's own OpenClipboard asks the clipboard's owner, often one of our windows, first.
DWORD WaitAnsweringSentMessages(const HANDLE* handles, DWORD count) {
    const DWORD end = GetTickCount() + kHolderTimeoutMs;
    for (;;) {
        const DWORD now = GetTickCount();
        // The signed difference survives the tick count's wrap to zero: with end at 0x10 and now
        // at 0xFFFFFFF0, 0x20 or 32 ms remain.
        if (static_cast<LONG>(end - now) <= 0)
            return WAIT_TIMEOUT;
        const DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, end - now, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + count)
            return result;
        MSG message;
        // Peeking delivers the waiting sent messages to their windows as a side effect; nothing
        // posted is removed, so the tests' own messages stay queued.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
}  // namespace

ClipboardHolder::ClipboardHolder() {
    // Created before the process starts, since HoldClipboard only opens the event by name and
    // gives up if it is absent.
    held_ = CreateEventW(nullptr, TRUE, FALSE, kClipboardHeldEvent);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + Widen(kHoldClipboardArgument);
    STARTUPINFOW startupInfo{};
    startupInfo.cb = sizeof(startupInfo);
    PROCESS_INFORMATION process{};
    if (held_ == nullptr || !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                            &startupInfo, &process))
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    // The process is waited on too: a holder that fails exits without setting the event, which
    // ends the wait at index 1 and leaves holding_ false.
    const HANDLE waits[] = {held_, process_};
    holding_ = WaitAnsweringSentMessages(waits, 2) == WAIT_OBJECT_0;
}

ClipboardHolder::~ClipboardHolder() {
    if (process_ != nullptr) {
        WaitAnsweringSentMessages(&process_, 1);
        CloseHandle(process_);
    }
    if (held_ != nullptr)
        CloseHandle(held_);
}

int HoldClipboard() {
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, kClipboardHeldEvent);
    // Held for a window, as programs do: a copy for another window cannot open it meanwhile.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (held == nullptr || window == nullptr || !OpenClipboard(window))
        return 1;
    // As a program about to copy: the clipboard is its own, empty, until it lets go.
    EmptyClipboard();
    // Signalled only once the clipboard is open and emptied, as the waiting constructor takes the
    // event as proof of that.
    SetEvent(held);
    Sleep(kClipboardHoldMs);
    CloseClipboard();
    DestroyWindow(window);
    CloseHandle(held);
    return 0;
}

int HoldDesktop() {
    // The thread is one of the desktop's users from the start, being a thread of a program with
    // windows; asking for the desktop's window has it made now rather than by the first test.
    if (GetDesktopWindow() == nullptr)
        return 1;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD count = 0;
    // The size less one leaves out the terminating null: 13 of the 14 bytes are written.
    if (!WriteFile(output, kDesktopHeld, sizeof kDesktopHeld - 1, &count, nullptr))
        return 2;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char byte = 0;
    // Whatever arrives is dropped. A closed input shows either as a read of zero bytes or as a
    // failed read, and both end the loop.
    while (ReadFile(input, &byte, 1, &count, nullptr) && count != 0) {
    }
    return 0;
}
