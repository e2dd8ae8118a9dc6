/*
 * Feeds form descriptions to ReadFormDescription and checks the tree of controls, the properties
 * and the event handlers that result. One test compares the program's own forms, which must
 * already exist, with their binding tables and the description text in their resources. The others
 * read short inline texts into TTestForm, whose table links names in the text to its members and
 * methods. For the layout test, ScaleForDpi runs after the reading, on two forms read from the
 * same text, so that design and scaled sizes can be compared. The last test expects broken texts
 * to end in an Exception that tells where and what.
 */
#include "form_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Unit1.h"
#include "Unit2.h"
#include "controls.h"
#include "toolbar.h"
#include "ui_support.h"

namespace {

// Every component of a form's tree, depth first.
void CollectNames(const TWinControl& container, std::vector<std::string>& names) {
    // The container's own name is left out. A control that is not a TWinControl has no children to
    // visit, so the recursion ends there.
    for (const auto& control : container.Controls()) {
        names.push_back(control->Name);
        if (auto* inner = dynamic_cast<const TWinControl*>(control.get()))
            CollectNames(*inner, names);
    }
}

TEST(FormReader, BothRealDescriptionsBindEveryNameBothWays) {
    for (TForm* form : std::initializer_list<TForm*>{Form1, Form2}) {
        SCOPED_TRACE(form->DescriptionName());
        const FormBindings& bindings = form->Bindings();
        // Table to tree here, tree to table in the loop below: a name known to one side alone
        // fails in one of the two.
        for (const auto& [name, bind] : bindings.components)
            EXPECT_NE(form->FindComponent(name), nullptr) << name;
        std::vector<std::string> names;
        CollectNames(*form, names);
        for (const std::string& name : names)
            EXPECT_EQ(bindings.components.count(name), 1u) << name;
        // Every handler of the table is named by the description it belongs to.
        const std::string text = LoadDescriptionResource(form->DescriptionName());
        // The "= " before the name and the newline after it make the match cover the whole value:
        // "OnClick = Click" does not pass for a handler called "Cli" or "lick". The text must
        // therefore end its lines with a bare newline.
        for (const auto& [name, factory] : bindings.handlers)
            EXPECT_NE(text.find("= " + name + "\n"), std::string::npos) << name;
    }
    EXPECT_EQ(Form1->ToolBar1->ButtonCount(), 9);
    EXPECT_NE(Form1->ImgList, nullptr);
    EXPECT_NE(Form2->ImgZoom, nullptr);
}

// The members start null, so a test can tell what a description created: one that its text does
// not mention stays null.
class TTestForm : public TForm {
public:
    TPanel* P = nullptr;
    TLabel* Lb = nullptr;
    TLabel* Lc = nullptr;
    TToolBar* Tb = nullptr;
    TToolButton* B1 = nullptr;
    TToolButton* B2 = nullptr;
    TToolButton* B3 = nullptr;
    TImageList* Il = nullptr;
    std::string ClassName() const override { return "TTestForm"; }
    std::string DescriptionName() const override { return "test.dfm"; }
    const FormBindings& Bindings() const override {
        // Built at the first call and shared by all instances, which works because the table is
        // given pointers to members, not addresses inside one form.
        static const FormBindings bindings = FormBindings()
                                                 .Component("P", &TTestForm::P)
                                                 .Component("Lb", &TTestForm::Lb)
                                                 .Component("Lc", &TTestForm::Lc)
                                                 .Component("Tb", &TTestForm::Tb)
                                                 .Component("B1", &TTestForm::B1)
                                                 .Component("B2", &TTestForm::B2)
                                                 .Component("B3", &TTestForm::B3)
                                                 .Component("Il", &TTestForm::Il)
                                                 .Handler("Click", &TTestForm::Click)
                                                 .Handler("Down", &TTestForm::Down);
        return bindings;
    }
    // The two handlers differ in signature on purpose: "OnClick = Down" names a known handler of
    // the wrong kind, which a case below expects to be refused.
    void Click(TObject*) {}
    void Down(TObject*, TMouseButton, TShiftState, int, int) {}
};

TEST(FormReader, ReadsAValidDescriptionIntoTheBoundMembers) {
    TTestForm form;
    ReadFormDescription(
        form,
        "object T: TTestForm\n  Color = clWhite\n  object P: TPanel\n    Left = 3\n    Caption = 'D'#233'ci'\n"
        "    OnClick = Click\n    object Lb: TLabel\n      OnMouseDown = Down\n      Font.Style = [fsBold]\n"
        "    end\n  end\nend\n",
        "test.dfm", form.Bindings());
    // ASSERT rather than EXPECT, as the lines below dereference both pointers.
    ASSERT_NE(form.P, nullptr);
    ASSERT_NE(form.Lb, nullptr);
    EXPECT_EQ(form.P->Left(), 3);
    // #233 is a character code between two quoted pieces; the three join into one string, with é
    // in the middle.
    EXPECT_EQ(form.P->Caption(), "Déci");
    EXPECT_TRUE(form.P->OnClick);
    EXPECT_TRUE(form.Lb->OnMouseDown);
    EXPECT_EQ(form.Lb->Parent(), form.P);
    EXPECT_EQ(form.Lb->Font.Style(), unsigned{fsBold});
    EXPECT_EQ(form.P->Color(), clWhite);  // a control without its own colour takes its parent's
}

// A reference names a component that may come later in the description.
TEST(FormReader, AToolbarFindsItsImageListDescribedAfterIt) {
    TTestForm form;
    ReadFormDescription(form,
                        "object T: TTestForm\n  object Tb: TToolBar\n    Images = Il\n  end\n"
                        "  object Il: TImageList\n    Width = 24\n  end\nend\n",
                        "test.dfm", form.Bindings());
    ASSERT_NE(form.Il, nullptr);
    EXPECT_EQ(form.Tb->Images, form.Il);
    EXPECT_EQ(form.Il->Width, 24);
}

TEST(FormLayout, AScaledFormKeepsTheLayoutOfItsDesign) {
    // Laid out at 96 dpi, shown at 144: everything grows by half.
    const std::string text =
        "object T: TTestForm\n  PixelsPerInch = 96\n"
        "  object Lb: TLabel\n    Left = 99\n    Width = 47\n    Height = 45\n"
        "    Caption = 'Rouge = Vert     = Bleu     ='\n    Font.Height = -12\n    Font.Name = 'Arial'\n"
        "    Font.Style = [fsBold, fsItalic]\n    WordWrap = True\n  end\n"
        "  object Lc: TLabel\n    Left = 291\n    Width = 81\n    Height = 15\n    Caption = 'delphi-cbuider'\n"
        "    Font.Height = -12\n    Font.Name = 'Arial'\n    Font.Style = [fsBold, fsItalic]\n  end\n"
        "  object P: TPanel\n    Font.Height = -13\n  end\n"
        "  object Tb: TToolBar\n    Left = 95\n    Width = 93\n    AutoSize = True\n    ButtonWidth = 31\n"
        "    object B1: TToolButton\n    end\n    object B2: TToolButton\n    end\n    object B3: TToolButton\n"
        "    end\n  end\nend\n";
    // Scaling changes a form in place, so each size needs a form freshly read from the text.
    TTestForm designed;
    ReadFormDescription(designed, text, "test.dfm", designed.Bindings());
    designed.ScaleForDpi(96);
    TTestForm scaled;
    ReadFormDescription(scaled, text, "test.dfm", scaled.Bindings());
    scaled.ScaleForDpi(144);

    // 47 * 1.5 = 70.5 is expected as 71, while the font's 12 * 1.5 is exactly 18.
    EXPECT_EQ(scaled.Lb->Width(), 71);
    EXPECT_EQ(scaled.Lb->Font.Height(), -18);
    // The space at each break is dropped, but runs of spaces inside a line are kept. Both sizes
    // must break at the same places.
    const std::vector<std::string> lines{"Rouge =", "Vert     =", "Bleu     ="};
    EXPECT_EQ(LabelLines(*designed.Lb), lines);
    EXPECT_EQ(LabelLines(*scaled.Lb), lines);
    // A new caption is wrapped to the box as it is now.
    scaled.Lb->SetCaption("Hexa = Html  =");
    EXPECT_EQ(LabelLines(*scaled.Lb), (std::vector<std::string>{"Hexa =", "Html  ="}));

    // A label sized to its text holds all of it, whatever the font's widths at the new size.
    SIZE extent{};
    {
        // The inner block ends the guard before the device context it selected the font into. The
        // 14 below is the text's length in characters.
        WindowDc screen;
        SelectObjectGuard font(screen.Get(), scaled.Lc->Font.Handle());
        GetTextExtentPoint32W(screen.Get(), L"delphi-cbuider", 14, &extent);
    }
    // 81 * 1.5 = 121.5 gives the 122; the label may be wider than that only if its text, measured
    // in the scaled font, needs it.
    EXPECT_EQ(scaled.Lc->Width(), std::max(122, static_cast<int>(extent.cx)));
    EXPECT_EQ(designed.Lc->Width(), 81);
    // Font heights round toward zero: 19.5 pixels make 19.
    EXPECT_EQ(scaled.P->Font.Height(), -19);

    // Three buttons that filled the bar's 93 pixels at design size stay within its 140 scaled ones;
    // the bar, sized to its buttons, is their 138.
    EXPECT_EQ(scaled.Tb->ButtonWidth, 46);
    // 31 * 1.5 = 46.5 has to go down to 46: at 47, three buttons would take 141 pixels, one more
    // than the bar's 140.
    EXPECT_EQ(scaled.Tb->Width(), 138);
    EXPECT_EQ(designed.Tb->ButtonWidth, 31);
    EXPECT_EQ(designed.Tb->Width(), 93);
}

TEST(FormReader, UnknownNamesAndBadValuesNameFileLineAndWord) {
    const struct {
        const char* text;
        const char* where;
        const char* word;
    } cases[] = {
        {"object T: TTestForm\n  object P: TWidget\n  end\nend\n", "test.dfm(2)", "'TWidget'"},
        {"object T: TTestForm\n  Left = 1\n  Colour = 5\nend\n", "test.dfm(3)", "'Colour'"},
        {"object T: TTestForm\n  object Q: TPanel\n  end\nend\n", "test.dfm(2)", "'Q'"},
        {"object T: TTestForm\n  object P: TPanel\n    OnClick = Nowhere\n  end\nend\n", "test.dfm(3)", "'Nowhere'"},
        {"object T: TTestForm\n  object P: TPanel\n    OnClick = Down\n  end\nend\n", "test.dfm(3)", "'Down'"},
        {"object T: TTestForm\n  object P: TLabel\n  end\nend\n", "test.dfm(2)", "'P'"},
        {"object T: TForm9\nend\n", "test.dfm(1)", "'TForm9'"},
        {"object T: TTestForm\n  object P: TPanel\n    Left = 'x'\n  end\nend\n", "test.dfm(3)", "'x'"},
        {"object T: TTestForm\n  object P: TPanel\n    BevelOuter = bvDeep\n  end\nend\n", "test.dfm(3)", "'bvDeep'"},
        {"object T: TTestForm\n  object Lb: TLabel\n    object P: TPanel\n    end\n  end\nend\n", "test.dfm(3)", "'P'"},
        {"object T: TTestForm\n  Color = clPlaid\nend\n", "test.dfm(2)", "'clPlaid'"},
        {"object T: TTestForm\n  object Tb: TToolBar\n    Images = Nowhere\n  end\nend\n", "test.dfm(3)", "'Nowhere'"},
        {"object T: TTestForm\n  object P: TPanel\n  end\n  object Tb: TToolBar\n    Images = P\n  end\nend\n",
         "test.dfm(5)", "'P'"},
        {"object T: TTestForm\n  object P: TPanel\n", "test.dfm(", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new form for each case, so that nothing bound by an earlier text can affect the next.
        TTestForm form;
        try {
            ReadFormDescription(form, c.text, "test.dfm", form.Bindings());
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // Only the place and the word are searched for, which leaves the rest of the message
            // free to change.
            EXPECT_NE(e.Message().find(c.where), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.word), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
