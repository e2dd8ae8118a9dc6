/*
 * Runs the main window: it shows the readouts of a colour, copies them to the clipboard in one of
 * four notations, and opens the picker, the help and the web site. The controls themselves hold
 * the current colour: ShowReadouts writes it into them, and ShownReadouts reads it back for
 * CopyNotation, so there is no second copy to keep in step. Bindings ties the names of components
 * and handlers to the members that serve them.
 */
#include "Unit1.h"

#include "Unit2.h"
#include "help.h"
#include "notations.h"
#include "shell.h"

TForm1* Form1 = nullptr;

namespace {
constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE plus the caption hit-test code
}  // namespace

const FormBindings& TForm1::Bindings() const {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and every form of this class shares one table. The names are plain strings: the
    // compiler does not notice one that is misspelt.
    static const FormBindings bindings = FormBindings()
                                             .Component("Panel1", &TForm1::Panel1)
                                             .Component("Label2", &TForm1::Label2)
                                             .Component("Label4", &TForm1::Label4)
                                             .Component("Label5", &TForm1::Label5)
                                             .Component("Label3", &TForm1::Label3)
                                             .Component("L", &TForm1::L)
                                             .Component("L2", &TForm1::L2)
                                             .Component("Label1", &TForm1::Label1)
                                             .Component("Label6", &TForm1::Label6)
                                             .Component("Edit1", &TForm1::Edit1)
                                             .Component("EdCouleur", &TForm1::EdCouleur)
                                             .Component("PR", &TForm1::PR)
                                             .Component("PV", &TForm1::PV)
                                             .Component("PB", &TForm1::PB)
                                             .Component("PHV", &TForm1::PHV)
                                             .Component("PHR", &TForm1::PHR)
                                             .Component("PHB", &TForm1::PHB)
                                             .Component("PC", &TForm1::PC)
                                             .Component("PC2", &TForm1::PC2)
                                             .Component("ToolBar1", &TForm1::ToolBar1)
                                             .Component("BChercher", &TForm1::BChercher)
                                             .Component("ToolButton2", &TForm1::ToolButton2)
                                             .Component("ToolButton3", &TForm1::ToolButton3)
                                             .Component("ToolButton4", &TForm1::ToolButton4)
                                             .Component("ToolButton5", &TForm1::ToolButton5)
                                             .Component("ToolButton6", &TForm1::ToolButton6)
                                             .Component("ToolButton7", &TForm1::ToolButton7)
                                             .Component("ToolButton8", &TForm1::ToolButton8)
                                             .Component("ToolButton1", &TForm1::ToolButton1)
                                             .Component("ImgList", &TForm1::ImgList)
                                             .Handler("FormActivate", &TForm1::FormActivate)
                                             .Handler("BChercherClick", &TForm1::BChercherClick)
                                             .Handler("ToolButton2Click", &TForm1::ToolButton2Click)
                                             .Handler("ToolButton3Click", &TForm1::ToolButton3Click)
                                             .Handler("ToolButton4Click", &TForm1::ToolButton4Click)
                                             .Handler("ToolButton5Click", &TForm1::ToolButton5Click)
                                             .Handler("ToolButton6Click", &TForm1::ToolButton6Click)
                                             .Handler("Label3MouseDown", &TForm1::Label3MouseDown)
                                             .Handler("ToolButton7MouseDown", &TForm1::ToolButton7MouseDown)
                                             .Handler("ToolButton8Click", &TForm1::ToolButton8Click)
                                             .Handler("ToolButton1Click", &TForm1::ToolButton1Click);
    return bindings;
}

void TForm1::FormActivate(TObject*) {
    // Remembered for ToolButton6Click, which looks for the help page from here. A change of the
    // current directory after this has no effect on it until the form is activated again.
    RepCourant = GetCurrentDir();
}

void TForm1::BChercherClick(TObject*) {
    Form2->ShowModal();
}

// The counterpart of ShownReadouts: a field added to TReadouts has to be handled in both, or it is
// lost between showing and copying.
void TForm1::ShowReadouts(const TReadouts& readouts) {
    L->SetCaption(readouts.L);
    L2->SetCaption(readouts.L2);
    EdCouleur->SetColor(readouts.swatch);
    PR->SetCaption(readouts.PR);
    PV->SetCaption(readouts.PV);
    PB->SetCaption(readouts.PB);
    PHV->SetCaption(readouts.PHV);
    PHR->SetCaption(readouts.PHR);
    PHB->SetCaption(readouts.PHB);
    PC->SetCaption(readouts.PC);
    PC2->SetCaption(readouts.PC2);
}

TReadouts TForm1::ShownReadouts() const {
    // The values fill TReadouts by position, ten texts and then the swatch. Since the texts share
    // one type, swapping two of them would still compile and put the wrong value into a copied
    // notation.
    return {L->Caption(),   L2->Caption(),  PR->Caption(), PV->Caption(),  PB->Caption(),     PHV->Caption(),
            PHR->Caption(), PHB->Caption(), PC->Caption(), PC2->Caption(), EdCouleur->Color()};
}

// Edit1 serves as the way to the clipboard: the notation is made from what the window shows now,
// placed in the box and copied from there, so it also stays visible to the user.
void TForm1::CopyNotation(CopyCommand command) {
    Edit1->Clear();
    Edit1->SetCaption(ClipboardText(command, ShownReadouts()));
    // An edit box copies only its selection, so the whole text has to be selected first.
    Edit1->SelectAll();
    Edit1->CopyToClipboard();
}

void TForm1::ToolButton2Click(TObject*) {
    CopyNotation(CopyCommand::Rvb);
}
void TForm1::ToolButton3Click(TObject*) {
    CopyNotation(CopyCommand::Html);
}
void TForm1::ToolButton4Click(TObject*) {
    CopyNotation(CopyCommand::Hexa);
}
void TForm1::ToolButton5Click(TObject*) {
    CopyNotation(CopyCommand::CppDelphi);
}

void TForm1::ToolButton6Click(TObject*) {
    // The help text comes first, and the page is tried only after that message has been closed; a
    // second message appears only if the page could not be opened.
    ShowMessage(kHelpText);
    if (!OpenHelpPage(RepCourant))
        ShowMessage(kHelpStartFailure);
}

// Lets the user move the window by a part of its client area, by having the system act as if the
// caption had been pressed.
void TForm1::DragWindow() {
    // The control that was pressed may hold the mouse capture, which would keep the system's move
    // loop from getting the mouse. The send then returns only when the move is over.
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

// Bound to the press and not to a click, because the button must still be down for the window to
// follow the pointer.
void TForm1::Label3MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    DragWindow();
}
void TForm1::ToolButton7MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    DragWindow();
}

void TForm1::ToolButton8Click(TObject*) {
    ShellOpen(Handle(), kWebSiteAddress, L"");  // the answer is not looked at
}

void TForm1::ToolButton1Click(TObject*) {
    Application->Terminate();
}
