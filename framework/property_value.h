#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component.h"
#include "control.h"
#include "form_bindings.h"
#include "form_description.h"
#include "graphics.h"

// A property whose value names another component of the form. The named component may come later
// in the description, so the reference is kept here and resolved once the whole description is
// read.
struct ComponentReference {
    std::string name;
    int line = 0;
    std::string what;                         // the kind of component expected, for the error
    std::function<bool(TComponent*)> assign;  // false when the component is of another kind
};

// One property being read, with what is needed to convert its value and to report a bad one as
// "Unit1.dfm(12): <what> 'word'".
class PropertyValue {
public:
    PropertyValue(const dfm::Property& property,
                  const std::string& fileName,
                  TForm& form,
                  const FormBindings& bindings,
                  std::vector<ComponentReference>& references)
        : property_(property), fileName_(fileName), form_(form), bindings_(bindings), references_(references) {}

    const std::string& Name() const { return property_.name; }
    int Int() const;
    bool Bool() const;
    std::string String() const;
    std::string Identifier() const;
    std::vector<std::string> Set() const;
    TColor Color() const;
    TCursor Cursor() const;
    // One of the named values of an enumeration; raises "unknown <what>" for any other name.
    template <class Enum>
    Enum OneOf(std::initializer_list<std::pair<std::string_view, Enum>> names, const std::string& what) const {
        const std::string name = Identifier();
        for (const auto& [text, value] : names)
            if (text == name)
                return value;
        Fail("unknown " + what, name);
    }
    unsigned FontStyle() const;
    // Reads one Font.* property into `font`; false when the name is not a font property.
    bool ReadFont(TFont& font) const;
    // Looks an event handler up in the form's table; raises when it is unknown or of another kind.
    template <class Event>
    Event Handler() const {
        auto it = bindings_.handlers.find(Identifier());
        if (it == bindings_.handlers.end())
            Fail("unknown handler", property_.value.text);
        auto* factory = std::get_if<std::function<Event(TForm&)>>(&it->second);
        if (factory == nullptr)
            Fail("handler of the wrong kind for " + property_.name, property_.value.text);
        return (*factory)(form_);
    }
    // Points `target` at the component the value names, a `what` (such as "image list"), once the
    // whole description is read; a name that is not one is an error at its line.
    template <class Kind>
    void Reference(Kind*& target, const std::string& what) const {
        references_.push_back({Identifier(), property_.line, what, [&target](TComponent* component) {
                                   target = dynamic_cast<Kind*>(component);
                                   return target != nullptr;
                               }});
    }
    [[noreturn]] void Fail(const std::string& what, const std::string& word) const;

private:
    const dfm::Property& property_;
    const std::string& fileName_;
    TForm& form_;
    const FormBindings& bindings_;
    std::vector<ComponentReference>& references_;
};
