#include "toolbar.h"

#include <windowsx.h>

#include <optional>

#include "exception_barrier.h"
#include "mouse_button.h"
#include "property_value.h"
#include "text.h"

namespace {
constexpr int kFirstCommandId = 100;
// The room the toolbar keeps between a button's image and its edges; it makes a button no smaller
// than its image plus this.
constexpr SIZE kButtonPadding{7, 6};
}  // namespace

bool TToolButton::ReadProperty(const PropertyValue& v) {
    if (v.Name() == "ImageIndex")
        ImageIndex = v.Int();
    else
        return TControl::ReadProperty(v);
    return true;
}

void TToolButton::ScaleTo(const TScaling& scaling) {
    Font.SetHeight(scaling.TowardZero(design_.fontHeight));
}

bool TToolBar::ReadProperty(const PropertyValue& v) {
    const std::string& name = v.Name();
    if (name == "ButtonWidth")
        ButtonWidth = v.Int();
    else if (name == "ButtonHeight")
        ButtonHeight = v.Int();
    else if (name == "Images")
        v.Reference(Images, "image list");
    else if (name == "GradientStartColor" || name == "GradientEndColor" || name == "HotTrackColor") {
        v.Color();  // the toolbar is drawn flat in its own colour
    } else if (name == "EdgeInner" || name == "EdgeOuter") {
        v.Identifier();
    } else
        return TWinControl::ReadProperty(v);
    return true;
}

void TToolBar::KeepDesign() {
    TWinControl::KeepDesign();
    designButtonWidth_ = ButtonWidth;
    designButtonHeight_ = ButtonHeight;
}

void TToolBar::ScaleTo(const TScaling& scaling) {
    ButtonWidth = scaling.TowardZero(designButtonWidth_);
    ButtonHeight = scaling.Length(designButtonHeight_);
    // The window lets go of its images before the list may replace them.
    if (Handle() != nullptr)
        SendMessageW(Handle(), TB_SETIMAGELIST, 0, 0);
    if (Images != nullptr)
        Images->ScaleTo(scaling, {ButtonWidth - kButtonPadding.cx, ButtonHeight - kButtonPadding.cy});
    TWinControl::ScaleTo(scaling);
    FitToButtons();
    if (Handle() != nullptr)
        ApplyButtons();
}

void TToolBar::FitToButtons() {
    if (AutoSize)
        SetBounds(left_, top_, ButtonWidth * ButtonCount(), ButtonHeight);
}

void TToolBar::InsertControl(std::unique_ptr<TControl> control) {
    if (auto* button = dynamic_cast<TToolButton*>(control.get()))
        buttons_.push_back(button);
    TWinControl::InsertControl(std::move(control));
}

TToolButton* TToolBar::Button(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

TToolButton* TToolBar::ButtonWithCommand(UINT_PTR id) const {
    if (id < kFirstCommandId || id - kFirstCommandId >= buttons_.size())
        return nullptr;
    return buttons_[id - kFirstCommandId];
}

void TToolBar::CreateParams(TCreateParams& params) const {
    params.WinClassName = TOOLBARCLASSNAMEW;
    params.SystemClass = true;
    params.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                   CCS_NORESIZE | CCS_NOPARENTALIGN;
}

void TToolBar::CreateHandle(HWND parentWindow) {
    // Sized to its row of buttons, which are all read by now.
    FitToButtons();
    TWinControl::CreateHandle(parentWindow);
    HWND toolbar = Handle();
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolbar, TB_SETPADDING, 0, MAKELPARAM(kButtonPadding.cx, kButtonPadding.cy));
    // Each button's command id is its index after the first id, so a command finds its button at once.
    std::vector<TBBUTTON> shown;
    for (TToolButton* button : buttons_) {
        button->SetCommandId(kFirstCommandId + static_cast<int>(shown.size()));
        TBBUTTON b{};
        b.iBitmap = button->ImageIndex;
        b.idCommand = button->CommandId();
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = BTNS_BUTTON;
        b.iString = -1;
        shown.push_back(b);
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, shown.size(), reinterpret_cast<LPARAM>(shown.data()));
    ApplyButtons();
}

void TToolBar::ApplyButtons() {
    HWND toolbar = Handle();
    if (Images != nullptr)
        SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Images->Handle()));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(ButtonWidth, ButtonHeight));
    // The buttons' bounds as the toolbar lays them out, so a press can be told to the right one.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        RECT r{};
        SendMessageW(toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        buttons_[i]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    Invalidate();
}

int TToolBar::ButtonIndexAt(POINT point) const {
    // The toolbar's answer is negative off every button.
    return static_cast<int>(SendMessageW(Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
}

TToolButton* TToolBar::ButtonAt(POINT point) const {
    return Button(ButtonIndexAt(point));
}

LRESULT TToolBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return EraseBackground(reinterpret_cast<HDC>(wParam));
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: {
            // A button with a press handler gets the press instead of the toolbar's own tracking.
            // The toolbar's class takes double clicks, so the second press of one comes as a
            // double-click message: a press all the same, marked as the second.
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            TToolButton* button = ButtonAt(point);
            const std::optional<ButtonMessage> pressed = ButtonMessageOf(message);
            if (button != nullptr && button->OnMouseDown && pressed) {
                button->MouseDown(pressed->button, ShiftStateOf(*pressed, wParam), point.x - button->Left(),
                                  point.y - button->Top());
                return 0;
            }
            break;
        }
        case WM_NOTIFY:
            // The tooltip asks the toolbar, which would ask its parent: the hints are the toolbar's.
            if (reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW)
                return GiveHint(reinterpret_cast<NMTTDISPINFOW*>(lParam));
            break;
        default:
            break;
    }
    return DefaultHandler(message, wParam, lParam);
}

void TToolBar::ChildCommand(int id) {
    TToolButton* button = ButtonWithCommand(static_cast<UINT_PTR>(id));
    // A click may open a window that takes the pointer away (the picker, a message box), and the
    // toolbar would paint the button lit beneath it while it is shown: that picture is what shows
    // when the window goes, until the toolbar paints again. The light goes out before the handler
    // runs and comes back afterwards only on a button the pointer is still on.
    SendMessageW(Handle(), TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    if (button != nullptr && button->OnClick)
        InvokeHandler([button] { button->OnClick(button); });
    LightButtonUnderPointer();
}

void TToolBar::LightButtonUnderPointer() {
    POINT pointer{};
    if (Handle() == nullptr || !GetCursorPos(&pointer) || WindowFromPoint(pointer) != Handle())
        return;
    ScreenToClient(Handle(), &pointer);
    const int index = ButtonIndexAt(pointer);
    if (index >= 0)
        SendMessageW(Handle(), TB_SETHOTITEM, static_cast<WPARAM>(index), 0);
}

LRESULT TToolBar::GiveHint(NMTTDISPINFOW* info) {
    info->lpszText = nullptr;
    info->szText[0] = L'\0';
    TToolButton* button = ButtonWithCommand(info->hdr.idFrom);
    if (button != nullptr && button->ShowHint) {
        hintText_ = Widen(button->Hint);
        info->lpszText = hintText_.data();
    }
    return 0;
}
