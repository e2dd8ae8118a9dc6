/*
 * Converts one parsed property into the type a component asks for. The basic readers check the
 * kind the parser recorded, and the richer ones, for colours, cursors and fonts, build on them. A
 * value of the wrong kind or an unknown word ends in Fail, which throws with the property's line.
 */
#include "property_value.h"

void PropertyValue::Fail(const std::string& what, const std::string& word) const {
    dfm::FailAt(fileName_, property_.line, what, word);
}

int PropertyValue::Int() const {
    if (property_.value.kind != dfm::Value::Kind::Integer)
        Fail("a number is expected for " + Name(), property_.value.text);
    return static_cast<int>(property_.value.integer);
}

std::string PropertyValue::Identifier() const {
    if (property_.value.kind != dfm::Value::Kind::Identifier)
        Fail("a name is expected for", Name());
    return property_.value.text;
}

// Case counts: "true" is refused. Nothing follows the last Fail because it does not return.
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

// A number is taken as the packed colour itself, so 255 is clRed. Anything else must be a name
// that ColorFromName knows.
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
        // Numbers run from crCross up to 0; those outside are refused before the cast to TCursor.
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

// Combines the members as bits: [fsBold, fsItalic] gives 1 | 2 = 3, an empty set gives 0, and a
// repeated member changes nothing.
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

// False means the name is not a font property handled here, and the font is untouched. A known
// name with an unsuitable value throws instead. The setters drop the cached GDI font where needed,
// so the next Handle call finds the right one.
bool PropertyValue::ReadFont(TFont& font) const {
    const std::string& name = Name();
    if (name == "Font.Name")
        font.SetName(String());
    else if (name == "Font.Height")
        font.SetHeight(Int());
    else if (name == "Font.Color")
        font.SetColor(Color());
    else if (name == "Font.Style")
        font.SetStyle(FontStyle());
    else if (name == "Font.Charset")
        Identifier();
    else
        return false;
    return true;
}
