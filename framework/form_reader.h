#pragma once

#include <string>
#include <string_view>

#include "form.h"

// Reads `text`, the description stored under `fileName`, into `form`: its own properties, then its
// components, created by class name, bound to the form's members, in file order; then the
// references between components, which may name one that comes later. Places, sizes and fonts stay
// as the description gives them, at its design dpi, until the form is laid out (TForm::Create).
void ReadFormDescription(TForm& form, std::string_view text, const std::string& fileName, const FormBindings& bindings);

// The description embedded in the executable as RCDATA under its file name less the extension.
std::string LoadDescriptionResource(const std::string& fileName);
