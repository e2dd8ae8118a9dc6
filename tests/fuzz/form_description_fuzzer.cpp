#include "form_description.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFile = "fuzz.dfm";

// A tree the parser hands back must keep the promises callers rely on: lines are real line
// numbers, nothing starts before its parent, and nesting stays within the limit.
void CheckTree(const dfm::Object& object, int depth) {
    if (depth > 32 || object.line < 1 || object.name.empty() || object.className.empty())
        std::abort();
    for (const dfm::Property& property : object.properties) {
        if (property.line < object.line || property.name.empty())
            std::abort();
    }
    for (const dfm::Object& child : object.children) {
        if (child.line < object.line)
            std::abort();
        CheckTree(child, depth + 1);
    }
}

}  // namespace

// Malformed input may only ever surface as our Exception, and its message must still say where.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CheckTree(dfm::ParseFormDescription(text, kFile), 1);
    } catch (const Exception& e) {
        const std::string message = e.Message();
        if (message.rfind("fuzz.dfm(", 0) != 0 || message.back() != '\'')
            std::abort();
    }
    return 0;
}
