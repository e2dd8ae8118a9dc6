#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "control.h"
#include "form_description.h"

class TForm;

// How a form's description meets its class: one table per form binds control names to members and
// handler names to methods. A name the table does not hold is an error, never a silent default.
using HandlerFactory = std::variant<std::function<TNotifyEvent(TForm&)>,
                                    std::function<TMouseEvent(TForm&)>,
                                    std::function<TMouseMoveEvent(TForm&)>,
                                    std::function<TKeyEvent(TForm&)>>;

struct FormBindings {
    std::map<std::string, std::function<bool(TForm&, TComponent*)>> components;
    std::map<std::string, HandlerFactory> handlers;

    template <class Form, class Kind>
    FormBindings& Component(const char* name, Kind* Form::*member) {
        components[name] = [member](TForm& form, TComponent* component) {
            auto* typed = dynamic_cast<Kind*>(component);
            if (typed == nullptr)
                return false;
            static_cast<Form&>(form).*member = typed;
            return true;
        };
        return *this;
    }
    template <class Form>
    FormBindings& Handler(const char* name, void (Form::*method)(TObject*)) {
        handlers[name] = std::function<TNotifyEvent(TForm&)>([method](TForm& form) -> TNotifyEvent {
            return [&form, method](TObject* sender) { (static_cast<Form&>(form).*method)(sender); };
        });
        return *this;
    }
    template <class Form>
    FormBindings& Handler(const char* name, void (Form::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
        handlers[name] = std::function<TMouseEvent(TForm&)>([method](TForm& form) -> TMouseEvent {
            return [&form, method](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                (static_cast<Form&>(form).*method)(s, b, sh, x, y);
            };
        });
        return *this;
    }
    template <class Form>
    FormBindings& Handler(const char* name, void (Form::*method)(TObject*, TShiftState, int, int)) {
        handlers[name] = std::function<TMouseMoveEvent(TForm&)>([method](TForm& form) -> TMouseMoveEvent {
            return [&form, method](TObject* s, TShiftState sh, int x, int y) {
                (static_cast<Form&>(form).*method)(s, sh, x, y);
            };
        });
        return *this;
    }
    template <class Form>
    FormBindings& Handler(const char* name, void (Form::*method)(TObject*, WORD&, TShiftState)) {
        handlers[name] = std::function<TKeyEvent(TForm&)>([method](TForm& form) -> TKeyEvent {
            return [&form, method](TObject* s, WORD& key, TShiftState sh) {
                (static_cast<Form&>(form).*method)(s, key, sh);
            };
        });
        return *this;
    }
};

// One property being read, with what is needed to convert its value and to report a bad one as
// "Unit1.dfm(12): <what> 'word'".
class PropertyValue {
public:
    PropertyValue(const dfm::Property& property,
                  const std::string& fileName,
                  TForm& form,
                  const FormBindings& bindings,
                  double scale)
        : property_(property), fileName_(fileName), form_(form), bindings_(bindings), scale_(scale) {}

    const std::string& Name() const { return property_.name; }
    int Int() const;
    // A length in the description's pixels, scaled to the display.
    int Scaled() const;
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
    TForm& Form() const { return form_; }
    [[noreturn]] void Fail(const std::string& what, const std::string& word) const;

private:
    const dfm::Property& property_;
    const std::string& fileName_;
    TForm& form_;
    const FormBindings& bindings_;
    double scale_;
};

// Reads `text`, the description stored under `fileName`, into `form`: its own properties, then its
// components, created by class name, bound to the form's members, in file order.
void ReadFormDescription(TForm& form, std::string_view text, const std::string& fileName, const FormBindings& bindings);

// The description embedded in the executable as RCDATA under its file name less the extension.
std::string LoadDescriptionResource(const std::string& fileName);
