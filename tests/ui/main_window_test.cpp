#include <gtest/gtest.h>

#include "Unit1.h"
#include "text.h"
#include "ui_support.h"

namespace {

TEST(MainWindow, IsABorderlessStripOnTheTaskbarTitledForm1) {
    HWND window = Form1->Handle();
    wchar_t title[64];
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"Form1");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so even a plain thin border fails
    // here.
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // The frame is in screen coordinates and needs the subtraction; a client area starts at 0, 0.
    // Equal sizes mean that no pixel goes to a border.
    EXPECT_EQ(frame.right - frame.left, 375);
    EXPECT_EQ(frame.bottom - frame.top, 99);
    EXPECT_EQ(client.right, 375);
    EXPECT_EQ(client.bottom, 99);
}

TEST(MainWindow, StartsWithEveryReadoutAtZeroAndAWhiteSwatch) {
    // Compared with the values kept in startup, not with Form1, whose readouts may have changed by
    // the time this test runs.
    EXPECT_EQ(startup.readouts, (TReadouts{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", clWhite}));
    // Nothing is visible until the loop shows the main window, after the picker took its snapshot.
    EXPECT_FALSE(startup.mainVisible);
    EXPECT_FALSE(startup.pickerVisible);
}

TEST(MainWindow, ControlsAreLaidOutAsDescribed) {
    const struct {
        TControl* control;
        int left, top, width, height;
        // Null leaves the caption unchecked, as for the readouts, whose text varies; "" demands an
        // empty one.
        const char* caption;
        const char* font;
        int fontHeight;
        unsigned style;
        TColor fontColor;
    } cases[] = {
        {Form1->Panel1, 0, 0, 375, 99, "", "Tahoma", -11, 0, clWindowText},
        {Form1->Label2, 99, 20, 47, 45, "Rouge = Vert     = Bleu     =", "Arial", -12, fsBold | fsItalic, clWhite},
        {Form1->Label4, 183, 20, 42, 45, "Hexa = Html  = Déci  =", "Arial", -12, fsBold | fsItalic, clWhite},
        {Form1->Label5, 291, 57, 81, 15, "delphi-cbuider", "Arial", -12, fsBold | fsItalic, clWhite},
        {Form1->Label3, 5, 0, 369, 14,
         "  Couleur trouvée                       %                        Valeurs     Coordonées: X/Y", "Arial", -11,
         0, clLime},
        {Form1->L, 295, 13, 33, 12, nullptr, "MS Sans Serif", -11, fsBold, clWhite},
        {Form1->L2, 337, 13, 33, 12, nullptr, "MS Sans Serif", -11, fsBold, clWhite},
        {Form1->Label1, 327, 14, 4, 13, "/", "Tahoma", -11, 0, clWhite},
        {Form1->Label6, 175, 88, 119, 11, nullptr, "Tahoma", -9, 0, clWindowText},
        {Form1->EdCouleur, 0, 20, 93, 79, "", "Tahoma", -11, 0, clWindowText},
        {Form1->PR, 149, 17, 28, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PV, 149, 33, 28, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PB, 149, 49, 28, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PHV, 225, 17, 63, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PHR, 225, 33, 63, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PHB, 225, 49, 63, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PC, 291, 25, 83, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->PC2, 291, 41, 83, 17, nullptr, "Arial", -13, fsBold, clWhite},
        {Form1->ToolBar1, 95, 70, 279, 22, nullptr, "Tahoma", -11, 0, clWindowText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->Name);
        EXPECT_EQ(c.control->Left(), c.left);
        EXPECT_EQ(c.control->Top(), c.top);
        EXPECT_EQ(c.control->Width(), c.width);
        EXPECT_EQ(c.control->Height(), c.height);
        if (c.caption) {
            EXPECT_EQ(c.control->Caption(), c.caption);
        }
        EXPECT_EQ(c.control->Font.Name(), c.font);
        EXPECT_EQ(c.control->Font.Height(), c.fontHeight);
        EXPECT_EQ(c.control->Font.Style(), c.style);
        EXPECT_EQ(c.control->Font.Color(), c.fontColor);
    }
    EXPECT_EQ(Form1->Label3->Caption().size(), 94u);  // 92 characters, two of them two bytes long
    EXPECT_EQ(Form1->Color(), 5259814u);
    // The low byte is red: 7759954 is 118 * 65536 + 104 * 256 + 82, or RGB(82, 104, 118), the
    // background that the clipping test looks for on the screen.
    EXPECT_EQ(Form1->Panel1->Color(), 7759954u);
    for (TPanel* panel : {Form1->PR, Form1->PV, Form1->PB, Form1->PHV, Form1->PHR, Form1->PHB, Form1->PC, Form1->PC2}) {
        // This is the form's colour, not that of Panel1, which holds these panels, so they cannot
        // have taken it from their parent.
        EXPECT_EQ(panel->Color(), 5259814u);
        EXPECT_EQ(panel->Alignment, taRightJustify);
        EXPECT_EQ(panel->BevelOuter, bvLowered);
    }
}

TEST(MainWindow, ToolbarHasNineImageButtonsWithTheirHints) {
    const char* hints[] = {"Chercher", "Copie RVB",   "Copie HTML",    "Copie Hexa", "Copie C++/Delphi",
                           "Aide",     "Déplacement", "Site Internet", "Quitter"};
    ASSERT_EQ(Form1->ToolBar1->ButtonCount(), 9);
    HWND toolbar = Form1->ToolBar1->Handle();
    wchar_t text[64] = L"";
    GetWindowTextW(toolbar, text, 64);
    EXPECT_EQ(std::wstring(text), L"ToolBar1");  // its caption, never shown
    HWND tooltip = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tooltip, nullptr);
    for (int i = 0; i < 9; ++i) {
        TToolButton* button = Form1->ToolBar1->Button(i);
        EXPECT_EQ(button->Hint, hints[i]);
        // The tooltip asks the toolbar for the text of the button under the pointer.
        TBBUTTON shown{};
        SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&shown));
        NMTTDISPINFOW request{};
        request.hdr = {tooltip, static_cast<UINT_PTR>(shown.idCommand), TTN_GETDISPINFOW};
        SendMessageW(toolbar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        ASSERT_NE(request.lpszText, nullptr);
        EXPECT_EQ(Narrow(request.lpszText), hints[i]);
        EXPECT_TRUE(button->ShowHint);
        EXPECT_EQ(button->ImageIndex, i);
        EXPECT_EQ(button->Left(), 31 * i);
        EXPECT_EQ(button->Width(), 31);
        EXPECT_EQ(button->Height(), 22);
    }
    // The images the toolbar window shows.
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
    ASSERT_NE(images, nullptr);
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(ImageList_GetImageCount(images), 9);
}

TEST(MainWindow, TheLabelsBesideTheValuesTheSwatchAndTheReadoutsHaveTheArrowCursor) {
    std::vector<std::string> arrows;
    for (const auto& control : Form1->Panel1->Controls())
        if (control->Cursor == crArrow)
            arrows.push_back(control->Name);
    // The vectors are compared in order, so the sequence of the controls within Panel1 counts as
    // well as their names.
    EXPECT_EQ(arrows, (std::vector<std::string>{"Label2", "Label4", "EdCouleur", "PR", "PV", "PB", "PHV", "PHR", "PHB",
                                                "PC", "PC2"}));
    EXPECT_EQ(Form1->Cursor, crDefault);
    EXPECT_EQ(Form1->Panel1->Cursor, crDefault);
}

// The edit that carries text to the clipboard lies under the readout panels, never seen.
TEST(MainWindow, Edit1IsCoveredByThePanelsCreatedAfterIt) {
    HWND edit = Form1->Edit1->Handle();
    RECT editRect;
    GetWindowRect(edit, &editRect);
    EXPECT_GT(editRect.bottom - editRect.top, 10);  // one line of its font plus the frame
    for (TPanel* cover : {Form1->PHR, Form1->PHB}) {
        bool above = false;  // GW_HWNDPREV walks towards the top of the z-order
        for (HWND w = GetWindow(edit, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV))
            above |= w == cover->Handle();
        EXPECT_TRUE(above) << cover->Name;
    }
    RECT phr, phb, covered;
    GetWindowRect(Form1->PHR->Handle(), &phr);
    GetWindowRect(Form1->PHB->Handle(), &phb);
    // UnionRect gives the bounding box, which is what the panels really cover only because they
    // leave no gap: both are 63 wide at 225, and PHR's rows 33 to 49 meet PHB's, which start at
    // 49.
    UnionRect(&covered, &phr, &phb);
    RECT both;
    IntersectRect(&both, &covered, &editRect);
    // If the edit stuck out on any side, the intersection would be smaller than the edit.
    EXPECT_TRUE(EqualRect(&both, &editRect));
}

// Reads what is really shown at a point in screen coordinates, whichever window painted it. A
// point off the screen gives CLR_INVALID, which no panel colour equals. The DC is released on
// every call, so the loops over many pixels hold none.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

// L and L2 keep their 33 x 12 boxes: a long number is cut at the box's right edge.
TEST(MainWindow, CoordinateLabelsClipAtTheirBoxes) {
    Form1->Show();
    const std::string shownL = Form1->L->Caption(), shownL2 = Form1->L2->Caption();
    Form1->L->SetCaption("-2147483648");
    Form1->L2->SetCaption("-2147483648");
    UpdateWindow(Form1->Panel1->Handle());
    RECT frame;
    GetWindowRect(Form1->Handle(), &frame);
    const COLORREF panel = RGB(82, 104, 118);
    int spilled = 0;
    for (int y = 13; y < 25; ++y) {
        for (int x = 332; x < 337; ++x)
            spilled += ScreenPixel(frame.left + x, frame.top + y) != panel;
        for (int x = 370; x < 375; ++x)
            spilled += ScreenPixel(frame.left + x, frame.top + y) != panel;
    }
    EXPECT_EQ(spilled, 0);
    // The number is drawn, and runs on to the boxes' right edges, where it is cut: without it no
    // pixel could spill, and the count above would hold for a label that paints nothing.
    for (TControl* label : {static_cast<TControl*>(Form1->L), static_cast<TControl*>(Form1->L2)}) {
        int drawnNearTheEdge = 0;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left() + label->Width() - 8; x < label->Left() + label->Width() - 1; ++x)
                drawnNearTheEdge += ScreenPixel(frame.left + x, frame.top + y) != panel;
        EXPECT_GT(drawnNearTheEdge, 0) << label->Name
                                       << ": no pixel of the number in the 7 columns before its right edge";
    }
    EXPECT_EQ(Form1->L->Width(), 33);
    EXPECT_EQ(Form1->L->Height(), 12);
    Form1->L->SetCaption(shownL);
    Form1->L2->SetCaption(shownL2);
}

// An exception escaping a handler is shown and the program carries on with the next message.
TEST(MainWindow, ExceptionsEscapingHandlersAreShownAndDispatchGoesOn) {
    ExceptionRecorder recorder;
    int thrown = 0;
    const TMouseEvent saved = Form1->Label5->OnMouseDown;
    Form1->Label5->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        // The count goes up before the throw, so each press meets the next kind of exception.
        switch (thrown++) {
            case 0:
                throw Exception("Erreur de test");
            case 1:
                throw std::runtime_error("foreign");
            // An int carries no text, so an empty message is expected for it.
            default:
                throw 42;
        }
    };
    const LPARAM onLabel5 = MAKELPARAM(Form1->Label5->Left() + 5, Form1->Label5->Top() + 5);
    for (int i = 0; i < 3; ++i) {
        // Sent to the panel's window, at a point inside the label. The second and third presses
        // arrive only if the exception before them did not break the dispatch.
        SendMessageW(Form1->Panel1->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, onLabel5);
        SendMessageW(Form1->Panel1->Handle(), WM_RBUTTONUP, 0, onLabel5);
    }
    // The handler refers to the local count, so it must not stay installed after the test returns.
    Form1->Label5->OnMouseDown = saved;
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"Erreur de test", "foreign", ""}));
}

TEST(MainWindow, StandardExceptionDisplayIsAnErrorBoxCaptionedWithTheTitle) {
    EXPECT_EQ(Application->Title(), "ui_tests");
    MessageBoxWatcher watcher;
    Application->ShowException(Exception("Quelque chose a échoué"));
    Application->ShowException(Exception(""));
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].caption, "ui_tests");
    EXPECT_EQ(watcher.boxes[0].text, "Quelque chose a échoué");
    EXPECT_EQ(watcher.boxes[1].caption, "ui_tests");
    EXPECT_EQ(watcher.boxes[1].text, "");
}

}  // namespace
