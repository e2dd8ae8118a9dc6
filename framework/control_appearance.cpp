// What a control shows of itself that the program changes: its caption and its colour.
#include "control.h"
#include "text.h"

void TControl::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Invalidate();
}

void TControl::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    Invalidate();
}

std::string TWinControl::Caption() const {
    // Until CreateHandle gives caption_ to the new window as its first text, the field is the
    // caption; after that SetCaption no longer updates it and the window text alone counts.
    if (handle_ == nullptr)
        return caption_;
    const int length = GetWindowTextLengthW(handle_);
    // One more than the length, for the null GetWindowTextW writes: "Open" needs 5, and the resize
    // keeps the 4 it reports copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), length + 1)));
    return Narrow(text);
}

void TWinControl::SetCaption(const std::string& caption) {
    if (handle_ == nullptr) {
        caption_ = caption;
        return;
    }
    if (caption == Caption())
        return;
    SetWindowTextW(handle_, Widen(caption).c_str());
    Invalidate();
}
