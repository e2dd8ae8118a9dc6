#include <gtest/gtest.h>

#include "Unit1.h"
#include "Unit2.h"
#include "help.h"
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
    const TReadouts picked = FormatReadouts({18, 52, 86}, 640, 480);
    Form1->PR->SetCaption(picked.PR);
    Form1->PV->SetCaption(picked.PV);
    Form1->PB->SetCaption(picked.PB);
    Form1->PHV->SetCaption(picked.PHV);
    Form1->PHR->SetCaption(picked.PHR);
    Form1->PHB->SetCaption(picked.PHB);
    Form1->PC->SetCaption(picked.PC);
    Form1->PC2->SetCaption(picked.PC2);
    for (const CopyCase& c : kCopies) {
        // Typing in the main window goes into the hidden edit; a copy clears it first.
        for (wchar_t typed : std::wstring(L"z\u00E9 9")) PostMessageW(Form1->Edit1->Handle(), WM_CHAR, typed, 0);
        Pump();
        (Form1->*c.command)(nullptr);
        EXPECT_EQ(ClipboardText(), c.afterPick);
        EXPECT_EQ(Form1->Edit1->Text(), c.afterPick);
    }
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

TEST(Commands, TheWorkingDirectoryIsReadOnceAtTheFirstActivation) {
    Form1->Show();
    Pump();
    const std::string first = Form1->WorkingDirectory();
    EXPECT_EQ(first, GetCurrentDir());
    wchar_t original[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, original);
    SetCurrentDirectoryW(L"C:\\");
    PostMessageW(Form2->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Form2->ShowModal();  // closing the picker activates the main window again
    SetActiveWindow(Form1->Handle());
    Pump();
    SetCurrentDirectoryW(original);
    EXPECT_EQ(Form1->WorkingDirectory(), first);
}

TEST(Commands, HelpPathIsTheDirectoryFollowedByTheHelpPageQuotedForTheBrowser) {
    const struct {
        const char* directory;
        const char* path;
    } cases[] = {
        {"C:\\Program Files\\Tintorel", "C:\\Program Files\\Tintorel\\Tintorel.html"},
        {"C:\\", "C:\\\\Tintorel.html"},
        {"D:\\Donn\xC3\xA9" "es\\\xE6\x97\xA5\xE6\x9C\xAC", "D:\\Donn\xC3\xA9" "es\\\xE6\x97\xA5\xE6\x9C\xAC\\Tintorel.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpPagePath(c.directory), c.path);
        EXPECT_EQ(HelpBrowserParameters(HelpPagePath(c.directory)), std::string("\"") + c.path + "\"");
    }
    // Characters outside any ANSI code page survive the trip to the wide shell call.
    EXPECT_EQ(Widen(HelpPagePath(cases[2].directory)), L"D:\\Donn\u00E9es\\\u65E5\u672C\\Tintorel.html");
}

}  // namespace
