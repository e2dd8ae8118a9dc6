#include "form_reader.h"

#include <windows.h>

#include <cmath>

#include "controls.h"
#include "form.h"
#include "text.h"
#include "toolbar.h"

void PropertyValue::Fail(const std::string& what, const std::string& word) const {
    dfm::FailAt(fileName_, property_.line, what, word);
}

int PropertyValue::Int() const {
    if (property_.value.kind != dfm::Value::Kind::Integer)
        Fail("a number is expected for " + Name(), property_.value.text);
    return static_cast<int>(property_.value.integer);
}

int PropertyValue::Scaled() const {
    return static_cast<int>(std::lround(Int() * scale_));
}

std::string PropertyValue::Identifier() const {
    if (property_.value.kind != dfm::Value::Kind::Identifier)
        Fail("a name is expected for", Name());
    return property_.value.text;
}

bool PropertyValue::Bool() const {
    const std::string word = Identifier();
    if (word == "True")
        return true;
    if (word == "False")
        return false;
    Fail("True or False is expected for " + Name() + ", not", word);
}

std::string PropertyValue::String() const {
    if (property_.value.kind != dfm::Value::Kind::String)
        Fail("a quoted text is expected for", Name());
    return property_.value.text;
}

std::vector<std::string> PropertyValue::Set() const {
    if (property_.value.kind != dfm::Value::Kind::Set)
        Fail("a set [...] is expected for", Name());
    return property_.value.items;
}

TColor PropertyValue::Color() const {
    if (property_.value.kind == dfm::Value::Kind::Integer)
        return static_cast<TColor>(property_.value.integer);
    TColor color = 0;
    if (!ColorFromName(Identifier(), color))
        Fail("unknown colour", property_.value.text);
    return color;
}

TCursor PropertyValue::Cursor() const {
    if (property_.value.kind == dfm::Value::Kind::Integer) {
        const int value = Int();
        if (value > 0 || value < crCross)
            Fail("unknown cursor", std::to_string(value));
        return static_cast<TCursor>(value);
    }
    const std::string name = Identifier();
    if (name == "crDefault")
        return crDefault;
    if (name == "crNone")
        return crNone;
    if (name == "crArrow")
        return crArrow;
    if (name == "crCross")
        return crCross;
    Fail("unknown cursor", name);
}

unsigned PropertyValue::FontStyle() const {
    unsigned style = 0;
    for (const std::string& item : Set()) {
        if (item == "fsBold")
            style |= fsBold;
        else if (item == "fsItalic")
            style |= fsItalic;
        else if (item == "fsUnderline")
            style |= fsUnderline;
        else if (item == "fsStrikeOut")
            style |= fsStrikeOut;
        else
            Fail("unknown font style", item);
    }
    return style;
}

bool PropertyValue::ReadFont(TFont& font) const {
    const std::string& name = Name();
    if (name == "Font.Name")
        font.SetName(String());
    else if (name == "Font.Height") {
        // Toward zero: type no larger than its scaled boxes, so a text that fitted its box at the
        // design size still fits it (glyphs do not grow in exact proportion to the height).
        const double height = Int() * scale_;
        font.SetHeight(static_cast<int>(height < 0 ? height - 1e-9 : height + 1e-9));
    } else if (name == "Font.Color")
        font.SetColor(Color());
    else if (name == "Font.Style")
        font.SetStyle(FontStyle());
    else if (name == "Font.Charset")
        Identifier();
    else
        return false;
    return true;
}

namespace {

std::unique_ptr<TComponent> MakeComponent(const std::string& className) {
    if (className == "TPanel")
        return std::make_unique<TPanel>();
    if (className == "TLabel")
        return std::make_unique<TLabel>();
    if (className == "TEdit")
        return std::make_unique<TEdit>();
    if (className == "TImage")
        return std::make_unique<TImage>();
    if (className == "TToolBar")
        return std::make_unique<TToolBar>();
    if (className == "TToolButton")
        return std::make_unique<TToolButton>();
    if (className == "TImageList")
        return std::make_unique<TImageList>();
    return nullptr;
}

class Reader {
public:
    Reader(TForm& form, const std::string& fileName, const FormBindings& bindings)
        : form_(form), fileName_(fileName), bindings_(bindings) {}

    void ReadForm(const dfm::Object& root) {
        if (root.className != form_.ClassName())
            Fail(root.line, "the description is not of class " + form_.ClassName(), root.className);
        form_.Name = root.name;
        // The description is laid out at its PixelsPerInch; a Scaled form follows the display.
        int designDpi = 96;
        bool scaled = true;
        for (const dfm::Property& p : root.properties) {
            if (p.name == "PixelsPerInch" && p.value.kind == dfm::Value::Kind::Integer && p.value.integer > 0)
                designDpi = static_cast<int>(p.value.integer);
            if (p.name == "Scaled" && p.value.kind == dfm::Value::Kind::Identifier)
                scaled = p.value.text != "False";
        }
        ScreenDc screen;
        const int displayDpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
        scale_ = scaled && displayDpi > 0 ? static_cast<double>(displayDpi) / designDpi : 1.0;

        Apply(form_, root);
        for (const dfm::Object& child : root.children)
            ReadChild(form_, child);
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what, const std::string& word) const {
        dfm::FailAt(fileName_, line, what, word);
    }

    void Apply(TComponent& component, const dfm::Object& object) {
        for (const dfm::Property& p : object.properties) {
            const PropertyValue value(p, fileName_, form_, bindings_, scale_);
            if (!component.ReadProperty(value))
                Fail(p.line, "unknown property of " + object.className, p.name);
        }
    }

    void ReadChild(TWinControl& parent, const dfm::Object& object) {
        std::unique_ptr<TComponent> component = MakeComponent(object.className);
        if (!component)
            Fail(object.line, "unknown class", object.className);
        component->Name = object.name;
        auto binding = bindings_.components.find(object.name);
        if (binding == bindings_.components.end())
            Fail(object.line, "unknown component", object.name);
        if (!binding->second(form_, component.get()))
            Fail(object.line, "the member is not of class " + object.className, object.name);

        auto* control = dynamic_cast<TControl*>(component.get());
        if (control == nullptr) {
            if (!object.children.empty())
                Fail(object.children.front().line, "a component cannot hold", object.children.front().name);
            Apply(*component, object);
            form_.InsertComponent(std::move(component));
            return;
        }
        // Font and colour come from the parent unless the description sets them.
        control->Font.Assign(parent.Font);
        control->SetParent(&parent);
        if (control->ParentColor)
            control->SetColorSilently(parent.Color());
        Apply(*control, object);
        control->ScaleDefaults(scale_);
        component.release();
        parent.InsertControl(std::unique_ptr<TControl>(control));
        auto* container = dynamic_cast<TWinControl*>(control);
        for (const dfm::Object& child : object.children) {
            if (container == nullptr)
                Fail(child.line, "a " + object.className + " cannot hold", child.name);
            ReadChild(*container, child);
        }
    }

    TForm& form_;
    const std::string& fileName_;
    const FormBindings& bindings_;
    double scale_ = 1.0;
};

}  // namespace

void ReadFormDescription(TForm& form,
                         std::string_view text,
                         const std::string& fileName,
                         const FormBindings& bindings) {
    const dfm::Object root = dfm::ParseFormDescription(text, fileName);
    Reader(form, fileName, bindings).ReadForm(root);
}

std::string LoadDescriptionResource(const std::string& fileName) {
    // Stored under the file's name without its extension: "Unit1.dfm" is resource UNIT1.
    const std::string resourceName = fileName.substr(0, fileName.find('.'));
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, Widen(resourceName).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        throw Exception("Ressource introuvable : " + fileName);
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}
