#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exception.h"

// The text form descriptions our windows are laid out in: nested "object Name: TClass ... end"
// blocks holding "Name = value" lines. The parser only builds the tree; giving the properties a
// meaning is the framework's job, so it can complain about a property it does not know with the
// line number kept here.
namespace dfm {

struct Value {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;        // Integer
    std::string text;                // String (UTF-8) or Identifier (e.g. True, clWhite, bsNone, FormActivate)
    std::vector<std::string> items;  // Set members, e.g. [fsBold, fsItalic] -> {"fsBold","fsItalic"}; [] -> {}
};

struct Property {
    std::string name;  // may be dotted: "Font.Height"
    Value value;
    int line = 0;  // 1-based line of the property name
};

struct Object {
    std::string name;       // "Form1"
    std::string className;  // "TForm1"
    int line = 0;
    std::vector<Property> properties;  // in file order
    std::vector<Object> children;      // in file order
};

// Parses one description. Any malformed input raises Exception whose message names the file, the
// line and the offending word, in the form:  Unit1.dfm(12): <what is wrong> 'word'
Object ParseFormDescription(std::string_view text, std::string_view fileName);

// Raises the Exception for what is wrong with `word` on that line, in the form above; the word is
// made fit for a message (control characters spelled as in the file, long words cut short).
[[noreturn]] void FailAt(std::string_view fileName, int line, std::string_view what, std::string_view word);

}  // namespace dfm
