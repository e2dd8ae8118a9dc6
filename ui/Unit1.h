#pragma once

#include <string>

#include "application.h"
#include "controls.h"
#include "form.h"
#include "toolbar.h"

// The main window: the swatch, the readouts of the last pick, and the toolbar of commands.
class TForm1 : public TForm {
public:
    TPanel* Panel1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* L = nullptr;
    TLabel* L2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* Edit1 = nullptr;
    TPanel* EdCouleur = nullptr;
    TPanel* PR = nullptr;
    TPanel* PV = nullptr;
    TPanel* PB = nullptr;
    TPanel* PHV = nullptr;
    TPanel* PHR = nullptr;
    TPanel* PHB = nullptr;
    TPanel* PC = nullptr;
    TPanel* PC2 = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* BChercher = nullptr;
    TToolButton* ToolButton2 = nullptr;
    TToolButton* ToolButton3 = nullptr;
    TToolButton* ToolButton4 = nullptr;
    TToolButton* ToolButton5 = nullptr;
    TToolButton* ToolButton6 = nullptr;
    TToolButton* ToolButton7 = nullptr;
    TToolButton* ToolButton8 = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TImageList* ImgList = nullptr;

    std::string ClassName() const override { return "TForm1"; }
    std::string DescriptionName() const override { return "Unit1.dfm"; }
    const FormBindings& Bindings() const override;

    // The main window's first activation, at start-up.
    void FormActivate(TObject* Sender);
    // "Chercher": the picker, modally.
    void BChercherClick(TObject* Sender);
    // The four copy commands.
    void ToolButton2Click(TObject* Sender);
    void ToolButton3Click(TObject* Sender);
    void ToolButton4Click(TObject* Sender);
    void ToolButton5Click(TObject* Sender);
    // "Aide".
    void ToolButton6Click(TObject* Sender);
    // A press on the header line or on "Déplacement" drags the window.
    void Label3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ToolButton7MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // "Site Internet".
    void ToolButton8Click(TObject* Sender);
    // "Quitter".
    void ToolButton1Click(TObject* Sender);

    // A pick's readouts: shown in the coordinate labels, the swatch and the value panels, and read
    // back from what they show.
    void ShowReadouts(const TReadouts& readouts);
    TReadouts ShownReadouts() const;

private:
    void CopyNotation(CopyCommand command);
    void DragWindow();

    // The directory the program was started in, as read at the first activation.
    std::string RepCourant;
};

extern TForm1* Form1;
