// The Windows tests run in one process, like the program: the pattern desktop is shown, then the
// application makes its two forms as at start-up (the picker takes its snapshot of the pattern).
#include <gtest/gtest.h>

#include "Unit1.h"
#include "Unit2.h"
#include "startup.h"
#include "ui_support.h"

#include <string_view>

namespace {

class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ShowPatternDesktop();
        // An exception shown while no test expects one is a failure, not a box nobody closes.
        InterceptErrorBoxes();
        AnswerDisplayScaleLookUps();
        CreateTintorelForms();
        const ImageView lens = Form2->ImgZoom->Picture.View();
        auto colourAt = [&](int x, int y) {
            const std::uint8_t* p = lens.Pixel(x, y);
            return TColorSample{p[2], p[1], p[0]};
        };
        startup.readouts = Form1->ShownReadouts();
        startup.lensLeft = Form2->ImgZoom->Left();
        startup.lensTop = Form2->ImgZoom->Top();
        startup.lensCentre = colourAt(32, 32);
        startup.lensAt40 = colourAt(40, 40);
        startup.mainVisible = IsWindowVisible(Form1->Handle());
        startup.pickerVisible = IsWindowVisible(Form2->Handle());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == kHoldClipboardArgument)
        return HoldClipboard();
    if (argc == 2 && std::string_view(argv[1]) == kHoldDesktopArgument)
        return HoldDesktop();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new ProgramEnvironment);
    return RUN_ALL_TESTS();
}
