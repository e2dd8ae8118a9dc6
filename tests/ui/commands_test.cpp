#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <optional>
#include <type_traits>

#include "Unit1.h"
#include "Unit2.h"
#include "help.h"
#include "import_patch.h"
#include "scoped_system_state.h"
#include "text.h"
#include "ui_support.h"

namespace {

void ShowReadouts(const char* value) {
    for (TPanel* panel : {Form1->PR, Form1->PV, Form1->PB, Form1->PHV, Form1->PHR, Form1->PHB, Form1->PC, Form1->PC2})
        panel->SetCaption(value);
}

struct CopyCase {
    void (TForm1::*command)(TObject*);
    const char* initial;
    const char* afterPick;
};

const CopyCase kCopies[] = {
    {&TForm1::ToolButton2Click, "0 0 0", "18 52 86"},
    {&TForm1::ToolButton3Click, "0", "#123456"},
    {&TForm1::ToolButton4Click, "0", "x563412"},
    {&TForm1::ToolButton5Click, "0 - 0", "0x00563412 - $00563412"},
};

TEST(Commands, CopyCommandsPutTheShownNotationOnTheClipboard) {
    ShowReadouts("0");
    for (const CopyCase& c : kCopies) {
        (Form1->*c.command)(nullptr);
        EXPECT_EQ(ClipboardText(), c.initial);
    }
    Form1->ShowReadouts(FormatReadouts({18, 52, 86}, 640, 480));
    for (const CopyCase& c : kCopies) {
        // Typing in the main window goes into the hidden edit; a copy clears it first.
        for (wchar_t typed : std::wstring(L"z\u00E9 9"))
            PostMessageW(Form1->Edit1->Handle(), WM_CHAR, typed, 0);
        Pump();
        (Form1->*c.command)(nullptr);
        EXPECT_EQ(ClipboardText(), c.afterPick);
        EXPECT_EQ(Form1->Edit1->Caption(), c.afterPick);
    }
}

// Another program may hold the clipboard open for a moment when a copy is made, as a clipboard
// viewer does to read what was copied before, or Wine handing the text on to X programs: the copy
// must still land once the clipboard is let go, not be lost without a word.
TEST(Commands, ACopyLandsOnceAnotherProgramLetsGoOfTheClipboard) {
    ShowReadouts("0");
    Form1->ToolButton3Click(nullptr);
    ASSERT_EQ(ClipboardText(), "0");
    Form1->ShowReadouts(FormatReadouts({18, 52, 86}, 640, 480));
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Holding()) << "no other process held the clipboard";
        Form1->ToolButton3Click(nullptr);
    }
    EXPECT_EQ(ClipboardText(), "#123456");
    // The copy is the edit's own, as Wine's bridge needs to see to hand it on to X programs.
    EXPECT_EQ(GetClipboardOwner(), Form1->Edit1->Handle());
}

// The toolbar's own click reaches the handler: a real button press through the message queue.
TEST(Commands, PressingAToolbarButtonRunsItsHandler) {
    ShowReadouts("1");
    Form1->Show();
    HWND toolbar = Form1->ToolBar1->Handle();
    RECT button;
    SendMessageW(toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&button));  // "Copie HTML"
    const LPARAM centre = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    PostMessageW(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(toolbar, WM_LBUTTONUP, 0, centre);
    Pump();
    EXPECT_EQ(ClipboardText(), "1");
}

TEST(Commands, HelpPathIsTheDirectoryFollowedByTheHelpPageQuotedForTheBrowser) {
    const struct {
        const char* directory;
        const char* path;
    } cases[] = {
        {"C:\\Program Files\\Tintorel", "C:\\Program Files\\Tintorel\\Tintorel.html"},
        {"C:\\", "C:\\\\Tintorel.html"},
        {"D:\\Données\\日本", "D:\\Données\\日本\\Tintorel.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpPagePath(c.directory), c.path);
        EXPECT_EQ(HelpBrowserParameters(HelpPagePath(c.directory)), std::string("\"") + c.path + "\"");
    }
    // Characters outside any ANSI code page survive the trip to the wide shell call.
    EXPECT_EQ(Widen(HelpPagePath(cases[2].directory)), L"D:\\Donn\u00E9es\\\u65E5\u672C\\Tintorel.html");
}

}  // namespace

namespace {

const char* const kHelpBox =
    "Vous pouvez aussi utiliser les touches du clavier.\n\n"
    "Cliquer sur le bouton: <Chercher> pour choisir la couleur du point écran.\n\n"
    "Utiliser les touches <Enter> pour choisir et <Esc> pour annuler.\n\n"
    "Les flêches ainsi que Home, End, PgUp, PgDn pour vous déplacer.\n\n"
    "Copier la couleur trouvée en cliquant sur: (Copie Rvb, Html, Hexa, C++'.";

// "Aide" and "Site Internet" with the shell's execute call replaced by a recorder that answers as
// told: what they asked to start, and the boxes shown.
struct ShellCall {
    bool owned;
    std::string file, parameters;
    std::string verb = "open";
    int show = SW_SHOWNORMAL;
    bool operator==(const ShellCall&) const = default;
};
void PrintTo(const ShellCall& c, std::ostream* out) {
    *out << "{" << (c.owned ? "owned" : "unowned") << ", " << testing::PrintToString(c.file) << ", "
         << testing::PrintToString(c.parameters) << ", verb " << testing::PrintToString(c.verb) << ", show " << c.show
         << "}";
}
std::vector<ShellCall> shellCalls;
std::vector<long long> shellAnswers;  // one per call; success when none is left

std::string NarrowOrNull(const wchar_t* text) {
    return text ? Narrow(text) : "<null>";
}

HINSTANCE WINAPI RecordShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT show) {
    shellCalls.push_back({owner != nullptr, NarrowOrNull(file), NarrowOrNull(parameters), NarrowOrNull(verb), show});
    long long answer = 42;
    if (!shellAnswers.empty()) {
        answer = shellAnswers.front();
        shellAnswers.erase(shellAnswers.begin());
    }
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(answer));
}

// The program looks the shell's execute call up when it makes it. The test answers that lookup with
// the recorder, through the slot the program's calls to GetProcAddress go through; every other
// lookup gets the system's answer.
extern "C" decltype(&GetProcAddress) __imp_GetProcAddress;
decltype(&GetProcAddress) systemGetProcAddress = nullptr;

FARPROC WINAPI LookUpTheRecorderForTheShell(HMODULE module, LPCSTR name) {
    if (!IS_INTRESOURCE(name) && std::strcmp(name, "ShellExecuteW") == 0 && module == GetModuleHandleW(L"shell32.dll"))
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&RecordShellExecute));
    return systemGetProcAddress(module, name);
}
static_assert(std::is_same_v<decltype(&RecordShellExecute), decltype(&ShellExecuteW)>,
              "the recorder stands in for ShellExecuteW, so it has its exact type");

// The browser is the one App Paths registers for the machine, a file of the test's own.
class Shell : public testing::Test {
protected:
    void SetUp() override {
        shellCalls.clear();
        shellAnswers.clear();
        systemGetProcAddress = __imp_GetProcAddress;
        recorder_.emplace(__imp_GetProcAddress, &LookUpTheRecorderForTheShell);
        registry_.emplace();
        ASSERT_TRUE(registry_->Overridden()) << "RegOverridePredefKey failed for the registry's roots";
        registry_->SetDefault(HKEY_LOCAL_MACHINE,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe", browser_);
        Form1->Show();
        Pump();
    }
    void TearDown() override {
        registry_.reset();
        recorder_.reset();
    }
    std::vector<MessageBoxWatcher::Box> ClickHelp() {
        MessageBoxWatcher watcher;
        Form1->ToolButton6Click(nullptr);
        return watcher.boxes;
    }
    // The page in the directory the tests were started in, which the main window read at its first
    // activation.
    std::string Page() const { return HelpPagePath(GetCurrentDir()); }
    std::optional<ImportPatch<decltype(&GetProcAddress)>> recorder_;
    std::optional<RegistryRoots> registry_;
    const ScratchFolder browsers_;
    const std::wstring browser_ = browsers_.AddFile(L"Navigateur\\iexplore.exe");
};

TEST_F(Shell, HelpShowsItsTextThenStartsTheBrowserOnTheQuotedPageEachTime) {
    for (int click = 1; click <= 2; ++click) {
        const auto boxes = ClickHelp();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ui_tests");
        EXPECT_EQ(boxes[0].text, kHelpBox);
    }
    const ShellCall browser{false, Narrow(browser_), "\"" + Page() + "\""};
    EXPECT_EQ(shellCalls, (std::vector<ShellCall>{browser, browser}));
}

// The directory "Aide" looks for the page in is read once, at the main window's first activation: a
// later change of the working directory (a file dialog may make one) changes nothing, neither when
// the window is activated again nor at the click.
TEST_F(Shell, HelpLooksForThePageInTheDirectoryOfTheFirstActivation) {
    const std::string page = Page();
    wchar_t original[MAX_PATH], elsewhere[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, original);
    GetTempPathW(MAX_PATH, elsewhere);
    ASSERT_TRUE(SetCurrentDirectoryW(elsewhere));
    ASSERT_NE(Page(), page) << "the temporary folder is the one the tests started in";
    PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Form2->ShowModal();  // closing the picker activates the main window again
    SetActiveWindow(Form1->Handle());
    Pump();
    const auto boxes = ClickHelp();
    SetCurrentDirectoryW(original);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].parameters, "\"" + page + "\"")
        << "the page of the first directory, " << Narrow(original) << ", not of " << Narrow(elsewhere);
}

TEST_F(Shell, WithoutTheBrowserThePageOpensWithTheSystemHandlerAndOnlyATotalFailureIsTold) {
    const struct {
        std::vector<long long> answers;
        std::size_t calls;
        bool told;
    } cases[] = {
        {{2}, 2, false},      // no browser; the .html handler starts
        {{32, 31}, 2, true},  // neither starts: 32 or less is a failure
        {{33}, 1, false},     // the browser starts
    };
    for (const auto& c : cases) {
        shellCalls.clear();
        shellAnswers = c.answers;
        const auto boxes = ClickHelp();
        ASSERT_EQ(boxes.size(), c.told ? 2u : 1u);
        EXPECT_EQ(boxes[0].text, kHelpBox);
        if (c.told) {
            EXPECT_EQ(boxes[1].caption, "ui_tests");
            EXPECT_EQ(boxes[1].text, "Impossible de lancer InternetExplorer.");
        }
        ASSERT_EQ(shellCalls.size(), c.calls);
        if (c.calls == 2) {
            EXPECT_EQ(shellCalls[1], (ShellCall{false, Page(), "<null>"}));
        }
    }
}

// With no browser to be found (none registered, none in the program folder), the page goes straight
// to the .html handler, and only its failure is told.
TEST_F(Shell, WithNoBrowserToBeFoundThePageGoesStraightToTheHandler) {
    registry_.reset();
    registry_.emplace();
    const ScratchFolder programs;
    const ScopedEnvironmentVariable programFiles(L"ProgramFiles", programs.Path());
    for (const bool handlerStarts : {true, false}) {
        shellCalls.clear();
        shellAnswers = {handlerStarts ? 42 : 31};
        const auto boxes = ClickHelp();
        EXPECT_EQ(shellCalls, (std::vector<ShellCall>{{false, Page(), "<null>"}}));
        ASSERT_EQ(boxes.size(), handlerStarts ? 1u : 2u);
        if (!handlerStarts) {
            EXPECT_EQ(boxes[1].text, "Impossible de lancer InternetExplorer.");
        }
    }
}

TEST_F(Shell, WebSiteOpensOneFixedAddressOwnedByTheMainWindowWhateverTheAnswer) {
    shellAnswers = {2};
    MessageBoxWatcher watcher;
    Form1->ToolButton8Click(nullptr);
    EXPECT_TRUE(watcher.boxes.empty());
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_TRUE(shellCalls[0].owned);
    EXPECT_EQ(shellCalls[0].file.rfind("https://", 0), 0u);
    EXPECT_EQ(shellCalls[0].parameters, "");
    EXPECT_EQ(shellCalls[0].verb, "open");
    EXPECT_EQ(shellCalls[0].show, SW_SHOWNORMAL);
}

}  // namespace
