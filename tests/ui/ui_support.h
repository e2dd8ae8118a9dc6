#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "application.h"
#include "controls.h"
#include "import_patch.h"
#include "notations.h"
#include "pattern_rule.h"

// The colour of desktop pixel (x, y) in the test pattern: every pixel its own colour.
inline TColorSample PatternColor(int x, int y) {
    const PatternRgb colour = PatternAt(x, y);
    return {colour.r, colour.g, colour.b};
}

// A full-screen borderless window painting the pattern: the desktop the snapshot sees (under Wine a
// capture sees only Wine windows).
HWND ShowPatternDesktop();

// The header of a top-down 32-bit DIB of that size, the layout the tests read screens into.
BITMAPINFO TopDown32BitInfo(int width, int height);

// From here on, for the whole run, the error boxes the program asks the system for (a message box
// with the error icon: how an exception is shown) go to the ExceptionRecorder in scope instead of
// opening. With none, they open while a MessageBoxWatcher watches; otherwise the box stays closed
// and the test that caused it fails, rather than waiting on a box nobody closes. Every other box
// opens as usual.
void InterceptErrorBoxes();

// From here on, for the whole run, the program's look-ups of the calls that give a monitor's or a
// window's scale get stand-ins, which give the system's answers except while a DisplayScaleAnswer
// lives. Called before the program first asks.
void AnswerDisplayScaleLookUps();

// While it lives, the system reports `monitorDpi` for every monitor and `windowDpi` for every
// window: one dpi as on a display set to that scale, two as where a window opens on another
// monitor than the one it was placed for.
class DisplayScaleAnswer {
public:
    DisplayScaleAnswer(int monitorDpi, int windowDpi);
    ~DisplayScaleAnswer();
    DisplayScaleAnswer(const DisplayScaleAnswer&) = delete;
    DisplayScaleAnswer& operator=(const DisplayScaleAnswer&) = delete;

private:
    int previousMonitorDpi_, previousWindowDpi_;
};

// Counts the program's calls to GetCursorPos while it lives (one at a time).
class PointerQueryCounter {
public:
    PointerQueryCounter();
    ~PointerQueryCounter();
    PointerQueryCounter(const PointerQueryCounter&) = delete;
    PointerQueryCounter& operator=(const PointerQueryCounter&) = delete;
    int Count() const;

private:
    std::optional<ImportPatch<decltype(&GetCursorPos)>> patch_;
};

// Records the error boxes asked for while it lives, instead of showing them.
struct ExceptionRecorder {
    ExceptionRecorder();
    ~ExceptionRecorder();
    ExceptionRecorder(const ExceptionRecorder&) = delete;
    ExceptionRecorder& operator=(const ExceptionRecorder&) = delete;
    // Their texts, in order.
    std::vector<std::string> messages;

private:
    ExceptionRecorder* previous_;
};

// Reads and closes the message boxes that open while it lives (a thread timer runs inside their
// modal loops).
class MessageBoxWatcher {
public:
    struct Box {
        std::string caption;
        std::string text;
    };
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    std::vector<Box> boxes;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR timer_;
};

// The program right after both forms were made: where the lens stood and what it showed, what the
// main window showed (the ten readout texts and the swatch colour), and which windows were visible.
struct StartupState {
    int lensLeft = 0, lensTop = 0;
    TColorSample lensCentre, lensAt40;  // lens pixels (32, 32) and (40, 40)
    TReadouts readouts;
    bool mainVisible = true, pickerVisible = true;
};
extern StartupState startup;

// Readable failure messages for the values the tests compare.
inline void PrintTo(const TReadouts& r, std::ostream* out) {
    *out << "{" << r.L << " / " << r.L2 << "; " << r.PR << " " << r.PV << " " << r.PB << "; " << r.PHV << " " << r.PHR
         << " " << r.PHB << "; " << r.PC << " - " << r.PC2 << "; swatch " << r.swatch << "}";
}
inline void PrintTo(const TColorSample& c, std::ostream* out) {
    *out << "RGB(" << int{c.R} << ", " << int{c.G} << ", " << int{c.B} << ")";
}

// A window whose messages run a callback: posted among other messages, it observes the program
// between them.
void PostProbe(const std::function<void()>& probe);

// Runs `probe` from a timer message `milliseconds` from now: such a message comes only once no input
// is queued, so the probe sees the program after it has caught up with its input.
void ProbeWhenIdle(UINT milliseconds, const std::function<void()>& probe);

// Puts the pointer at (x, y) and drops the pointer moves that this and earlier pointer changes queued
// as input, so that the moves a test posts are the newest.
void PutPointerAt(int x, int y);

// The Windows path (on drive Z:) of a Unix path of the build.
std::wstring WindowsPathOf(const char* path);
// The same for a Unix path that ctest names in an environment variable; empty when the variable is
// not set.
std::wstring WindowsPathFromEnvironment(const char* variable);

// Dispatches what is queued now.
void Pump();
// The lines a label draws its caption in, in its font.
std::vector<std::string> LabelLines(TLabel& label);
std::string ClipboardText();

// Another process that holds the clipboard open for a moment, as a clipboard viewer does when it
// reads what was copied: this executable run with kHoldClipboardArgument. The constructor returns
// once the clipboard is held (Holding() says whether it ever was), the destructor once the holder
// has let go and ended.
inline constexpr char kHoldClipboardArgument[] = "--hold-clipboard";
class ClipboardHolder {
public:
    ClipboardHolder();
    ~ClipboardHolder();
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    bool Holding() const { return holding_; }

private:
    HANDLE held_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
};
// The holder's own part, run instead of the tests when the command line asks for it.
int HoldClipboard();

// The session's desktop held open from before the first test to after the last, as a user's
// session has one desktop all along: this executable run with kHoldDesktopArgument joins the
// desktop, makes sure it has its window, writes kDesktopHeld on its standard output and stays until
// its standard input ends. The ui layer's Wine session starts it before the tests (docs/WINE.md,
// "One desktop for a session").
inline constexpr char kHoldDesktopArgument[] = "--hold-desktop";
inline constexpr char kDesktopHeld[] = "desktop held\n";
int HoldDesktop();
