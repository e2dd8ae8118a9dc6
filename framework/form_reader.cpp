#include "form_reader.h"

#include <windows.h>

#include <vector>

#include "controls.h"
#include "form_description.h"
#include "property_value.h"
#include "text.h"
#include "toolbar.h"

namespace {

// What a class of the description makes: a control, which its parent comes to own, or a component
// that is not one (an image list), which the form owns. Which of the two holds it says who owns it.
struct MadeComponent {
    std::unique_ptr<TControl> control;
    std::unique_ptr<TComponent> other;

    // Null when neither pointer is set, which is how ReadChild recognises an unknown class.
    TComponent* Get() const { return control ? control.get() : other.get(); }
};

// The class name must match exactly, case included. An unknown name gives an empty MadeComponent
// rather than an exception, because the line to report is known to ReadChild and not here.
MadeComponent MakeComponent(const std::string& className) {
    if (className == "TPanel")
        return {std::make_unique<TPanel>(), nullptr};
    if (className == "TLabel")
        return {std::make_unique<TLabel>(), nullptr};
    if (className == "TEdit")
        return {std::make_unique<TEdit>(), nullptr};
    if (className == "TImage")
        return {std::make_unique<TImage>(), nullptr};
    if (className == "TToolBar")
        return {std::make_unique<TToolBar>(), nullptr};
    if (className == "TToolButton")
        return {std::make_unique<TToolButton>(), nullptr};
    if (className == "TImageList")
        return {nullptr, std::make_unique<TImageList>()};
    return {};
}

class Reader {
public:
    Reader(TForm& form, const std::string& fileName, const FormBindings& bindings)
        : form_(form), fileName_(fileName), bindings_(bindings) {}

    void ReadForm(const dfm::Object& root) {
        if (root.className != form_.ClassName())
            Fail(root.line, "the description is not of class " + form_.ClassName(), root.className);
        form_.Name = root.name;
        Apply(form_, root);
        for (const dfm::Object& child : root.children)
            ReadChild(form_, child);
        ResolveReferences();
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what, const std::string& word) const {
        dfm::FailAt(fileName_, line, what, word);
    }

    // The component itself decides which properties it knows: a false from ReadProperty becomes
    // the "unknown property" error at that property's line. KeepDesign comes after the loop, when
    // the description's values have been set.
    void Apply(TComponent& component, const dfm::Object& object) {
        for (const dfm::Property& p : object.properties) {
            const PropertyValue value(p, fileName_, form_, bindings_, references_);
            if (!component.ReadProperty(value))
                Fail(p.line, "unknown property of " + object.className, p.name);
        }
        component.KeepDesign();
    }

    void ReadChild(TWinControl& parent, const dfm::Object& object) {
        MadeComponent made = MakeComponent(object.className);
        TComponent* component = made.Get();
        if (component == nullptr)
            Fail(object.line, "unknown class", object.className);
        component->Name = object.name;
        auto binding = bindings_.components.find(object.name);
        if (binding == bindings_.components.end())
            Fail(object.line, "unknown component", object.name);
        if (!binding->second(form_, component))
            Fail(object.line, "the member is not of class " + object.className, object.name);

        if (!made.control) {
            if (!object.children.empty())
                Fail(object.children.front().line, "a component cannot hold", object.children.front().name);
            Apply(*component, object);
            form_.InsertComponent(std::move(made.other));
            return;
        }
        TControl* control = made.control.get();
        // Font and colour come from the parent unless the description sets them.
        control->Font.Assign(parent.Font);
        control->SetParent(&parent);
        if (control->ParentColor)
            control->SetColor(parent.Color());
        Apply(*control, object);
        parent.InsertControl(std::move(made.control));
        auto* container = dynamic_cast<TWinControl*>(control);
        for (const dfm::Object& child : object.children) {
            if (container == nullptr)
                Fail(child.line, "a " + object.className + " cannot hold", child.name);
            ReadChild(*container, child);
        }
    }

    // Runs after the last child is read, so a reference can name a component described further
    // down. A missing component and one that assign refuses give the same message.
    void ResolveReferences() {
        for (const ComponentReference& reference : references_) {
            TComponent* component = form_.FindComponent(reference.name);
            if (component == nullptr || !reference.assign(component))
                Fail(reference.line, "unknown " + reference.what, reference.name);
        }
    }

    TForm& form_;
    const std::string& fileName_;
    const FormBindings& bindings_;
    std::vector<ComponentReference> references_;
};

}  // namespace

void ReadFormDescription(TForm& form,
                         std::string_view text,
                         const std::string& fileName,
                         const FormBindings& bindings) {
    // Parsing finishes before the form is touched, so a syntax error leaves the form as it was.
    const dfm::Object root = dfm::ParseFormDescription(text, fileName);
    Reader(form, fileName, bindings).ReadForm(root);
}

std::string LoadDescriptionResource(const std::string& fileName) {
    // Stored under the file's name without its extension: "Unit1.dfm" is resource UNIT1.
    const std::string resourceName = fileName.substr(0, fileName.find('.'));
    // Each step runs only if the one before succeeded, so the single null test below covers a
    // failure in any of them.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, Widen(resourceName).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        throw Exception("Ressource introuvable : " + fileName);
    // The length comes from the resource's size, since resource data need not end with a null
    // character.
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}
