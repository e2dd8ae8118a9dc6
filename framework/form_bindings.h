#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "component.h"
#include "events.h"

class TForm;

// How a form's description meets its class: one table per form binds control names to members and
// handler names to methods. A name the table does not hold is an error, never a silent default.
using HandlerFactory = std::variant<std::function<TNotifyEvent(TForm&)>,
                                    std::function<TMouseEvent(TForm&)>,
                                    std::function<TMouseMoveEvent(TForm&)>,
                                    std::function<TKeyEvent(TForm&)>>;

// A form's member that holds one of its controls.
template <class Form, class Kind>
using ControlMember = Kind* Form::*;

struct FormBindings {
    std::map<std::string, std::function<bool(TForm&, TComponent*)>> components;
    std::map<std::string, HandlerFactory> handlers;

    template <class Form, class Kind>
    FormBindings& Component(const char* name, ControlMember<Form, Kind> member) {
        // The member is written through the form, which cppcheck does not follow through the cast.
        // cppcheck-suppress constParameterReference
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
