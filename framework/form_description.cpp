#include "form_description.h"

#include <cstddef>
#include <limits>

namespace dfm {
namespace {

// Deep enough for any window we draw, shallow enough that the recursive descent cannot exhaust
// the stack whatever the file holds.
constexpr int kMaxDepth = 32;

// Offending words are quoted in messages that end up in a message box; a runaway string or a
// line of binary noise must not turn into a wall of text.
constexpr std::size_t kMaxShownChars = 40;

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsIdentStart(char c) {
    return IsLetter(c) || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Keywords are matched without regard to case, as the files written by hand mix them freely.
bool IsKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i])
            return false;
    }
    return true;
}

// A word in value position that is really the structure of the file: taking "end" as the value
// of a property whose value was forgotten would only move the error somewhere puzzling.
bool IsReserved(std::string_view word) {
    return IsKeyword(word, "object") || IsKeyword(word, "end") || IsKeyword(word, "inherited") ||
           IsKeyword(word, "inline");
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence starting at text[pos], or 0 if there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Makes an offending word fit for a message: control bytes are written the way the file itself
// would spell them (#9), bytes that are not UTF-8 become '?', and long words are cut short.
std::string Displayable(std::string_view word) {
    std::string shown;
    std::size_t chars = 0;
    std::size_t pos = 0;
    while (pos < word.size()) {
        if (chars == kMaxShownChars) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(word[pos]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '#' + std::to_string(byte);
            ++pos;
        } else if (byte < 0x80) {
            shown += static_cast<char>(byte);
            ++pos;
        } else if (const std::size_t length = Utf8SequenceLength(word, pos); length != 0) {
            shown.append(word.substr(pos, length));
            pos += length;
        } else {
            shown += '?';
            ++pos;
        }
        ++chars;
    }
    return shown;
}

class Parser {
public:
    Parser(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

    Object ParseRoot() {
        // Editors on Windows like to start UTF-8 files with a byte order mark.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
        SkipSpace();
        if (AtEnd())
            Fail(line_, "empty form description, expected", "object");
        const int line = line_;
        const std::size_t start = pos_;
        if (!IsIdentStart(Peek()))
            FailExpected("expected object");
        const std::string_view word = ReadIdentifier();
        if (IsKeyword(word, "inherited") || IsKeyword(word, "inline")) {
            Fail(line, "unsupported declaration", word);
        }
        if (!IsKeyword(word, "object")) {
            pos_ = start;
            FailExpected("expected object");
        }
        Object root = ParseObject(1, line);
        SkipSpace();
        if (!AtEnd())
            Fail(line_, "unexpected text after the final end", WordAt(pos_));
        return root;
    }

private:
    std::string_view text_;
    std::string_view fileName_;
    std::size_t pos_ = 0;
    int line_ = 1;
    // The last word consumed, so that running out of text can point at what came before it.
    std::size_t lastStart_ = 0;
    std::size_t lastEnd_ = 0;
    int lastLine_ = 1;

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

    void Consumed(std::size_t start, int line) {
        lastStart_ = start;
        lastEnd_ = pos_;
        lastLine_ = line;
    }

    bool AtLineBreak() const { return Peek() == '\n' || Peek() == '\r'; }

    // Spaces within a line only: an object header is one line, and a name missing from it should
    // be reported there rather than taken from the line below.
    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t')
            ++pos_;
    }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '\n') {
                ++line_;
            } else if (c == '\r') {
                if (Peek(1) != '\n')
                    ++line_;  // a lone CR still ends a line
            } else if (c != ' ' && c != '\t') {
                return;
            }
            ++pos_;
        }
    }

    [[noreturn]] void Fail(int line, std::string_view what, std::string_view word) const {
        FailAt(fileName_, line, what, word);
    }

    // Reports that what stands at the current position is not what the grammar wants there.
    [[noreturn]] void FailExpected(std::string_view expected) const {
        std::string what(expected);
        if (AtEnd() || AtLineBreak()) {
            what += AtEnd() ? " at end of file after" : " at end of line after";
            Fail(lastLine_, what, text_.substr(lastStart_, lastEnd_ - lastStart_));
        }
        what += " instead of";
        Fail(line_, what, WordAt(pos_));
    }

    // The stretch of text a reader would call "the word" at pos, for error messages only.
    std::string_view WordAt(std::size_t pos) const {
        const std::size_t size = text_.size();
        if (pos >= size)
            return {};
        const char c = text_[pos];
        std::size_t end = pos + 1;
        if (IsIdentChar(c) || c == '$' || c == '#' ||
            ((c == '-' || c == '+') && end < size && (IsDigit(text_[end]) || text_[end] == '$'))) {
            return text_.substr(pos, NumberRunEnd(pos) - pos);
        }
        if (c == '\'') {
            while (end < size && text_[end] != '\'' && text_[end] != '\n' && text_[end] != '\r')
                ++end;
            if (end < size && text_[end] == '\'')
                ++end;
            return text_.substr(pos, end - pos);
        }
        const std::size_t length = Utf8SequenceLength(text_, pos);
        return text_.substr(pos, length == 0 ? 1 : length);
    }

    // End of a number-like run starting at pos: wide enough to show a whole "1.5e+3" or "12abc"
    // when it is rejected.
    std::size_t NumberRunEnd(std::size_t pos) const {
        const std::size_t size = text_.size();
        const std::size_t first = pos + ((text_[pos] == '-' || text_[pos] == '+') ? 1 : 0);
        const bool decimal = first < size && IsDigit(text_[first]);
        std::size_t end = pos + 1;
        while (end < size) {
            const char c = text_[end];
            const char previous = text_[end - 1];
            const bool exponentSign = decimal && (c == '+' || c == '-') && (previous == 'e' || previous == 'E');
            if (!IsIdentChar(c) && c != '.' && c != '$' && !exponentSign)
                break;
            ++end;
        }
        return end;
    }

    // A name, possibly dotted (Font.Height). Callers have checked it starts with a letter.
    std::string_view ReadIdentifier() {
        const std::size_t start = pos_;
        while (!AtEnd() && (IsIdentChar(Peek()) || Peek() == '.'))
            ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] == '.' && (i + 1 == word.size() || !IsIdentStart(word[i + 1]))) {
                Fail(line_, "malformed name", word);
            }
        }
        Consumed(start, line_);
        return word;
    }

    // Object and class names are plain names: a dot there is a typo, not a path.
    std::string ReadPlainName(std::string_view expected) {
        if (!IsIdentStart(Peek()))
            FailExpected(expected);
        const std::string_view word = ReadIdentifier();
        if (word.find('.') != std::string_view::npos)
            Fail(line_, "malformed name", word);
        return std::string(word);
    }

    Object ParseObject(int depth, int line) {
        Object object;
        object.line = line;
        SkipBlanks();
        object.name = ReadPlainName("expected an object name");
        SkipBlanks();
        if (Peek() != ':')
            FailExpected("expected ':'");
        const std::size_t colon = pos_++;
        Consumed(colon, line_);
        SkipBlanks();
        object.className = ReadPlainName("expected a class name");
        if (depth > kMaxDepth)
            Fail(line, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels", object.name);

        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail(object.line, "missing end for object", object.name);
            if (!IsIdentStart(Peek()))
                FailExpected("expected a property, object or end");
            const int wordLine = line_;
            const std::string_view word = ReadIdentifier();
            if (IsKeyword(word, "end"))
                return object;
            if (IsKeyword(word, "object")) {
                object.children.push_back(ParseObject(depth + 1, wordLine));
                continue;
            }
            if (IsKeyword(word, "inherited") || IsKeyword(word, "inline")) {
                Fail(wordLine, "unsupported declaration", word);
            }
            // The framework applies properties before creating children; a property after them
            // would be applied out of the order the file suggests.
            if (!object.children.empty()) {
                Fail(wordLine, "properties must come before child objects", word);
            }
            object.properties.push_back(ParseProperty(word, wordLine));
        }
    }

    Property ParseProperty(std::string_view name, int line) {
        Property property;
        property.name = std::string(name);
        property.line = line;
        SkipSpace();
        if (Peek() != '=')
            FailExpected("expected '='");
        const std::size_t equals = pos_++;
        Consumed(equals, line_);
        SkipSpace();
        property.value = ParseValue();
        return property;
    }

    Value ParseValue() {
        const char c = Peek();
        if (AtEnd())
            FailExpected("expected a value");
        if (c == '\'' || c == '#')
            return ParseString();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$')
            return ParseInteger();
        if (c == '[')
            return ParseSet();
        if (IsIdentStart(c)) {
            const std::size_t start = pos_;
            const std::string_view word = ReadIdentifier();
            if (IsReserved(word)) {
                pos_ = start;
                FailExpected("expected a value");
            }
            Value value;
            value.kind = Value::Kind::Identifier;
            value.text = std::string(word);
            return value;
        }
        if (c == '(')
            Fail(line_, "lists are not supported", "(");
        if (c == '<')
            Fail(line_, "collections are not supported", "<");
        if (c == '{')
            Fail(line_, "binary data is not supported", "{");
        FailExpected("expected a value");
    }

    struct Digits {
        std::uint64_t value = 0;
        bool none = true;     // not one digit stood there
        bool tooBig = false;  // the value went past the limit; `value` then means nothing
    };

    // Reads a run of decimal or hexadecimal digits, to its end even once past `limit`, so that what
    // follows the number is judged from where the number really ends.
    Digits ReadDigits(bool hex, std::uint64_t limit) {
        Digits digits;
        while (!AtEnd() && (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))) {
            digits.none = false;
            if (!digits.tooBig) {
                digits.value = digits.value * (hex ? 16 : 10) + static_cast<std::uint64_t>(HexValue(Peek()));
                digits.tooBig = digits.value > limit;
            }
            ++pos_;
        }
        return digits;
    }

    Value ParseInteger() {
        const std::size_t start = pos_;
        const int line = line_;
        const bool negative = Peek() == '-';
        if (Peek() == '-' || Peek() == '+')
            ++pos_;
        const bool hex = Peek() == '$';
        if (hex)
            ++pos_;

        // Properties are 32-bit; anything beyond that is a broken file, not a value to wrap.
        const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
        const Digits digits = ReadDigits(hex, limit);
        const std::string_view run = text_.substr(start, NumberRunEnd(start) - start);
        const bool exponent =
            (Peek() == 'e' || Peek() == 'E') && (IsDigit(Peek(1)) || Peek(1) == '+' || Peek(1) == '-');
        if (!hex && !digits.none && (Peek() == '.' || exponent)) {
            Fail(line, "floating-point numbers are not supported", run);
        }
        if (digits.none || IsIdentChar(Peek()) || Peek() == '.' || Peek() == '$') {
            Fail(line, "malformed number", run);
        }
        if (digits.tooBig)
            Fail(line, "integer out of range", run);
        Consumed(start, line);

        Value value;
        value.kind = Value::Kind::Integer;
        value.integer = negative ? -static_cast<std::int64_t>(digits.value) : static_cast<std::int64_t>(digits.value);
        return value;
    }

    Value ParseString() {
        Value value;
        value.kind = Value::Kind::String;
        for (;;) {
            const std::size_t start = pos_;
            const int line = line_;
            ReadSegments(value.text);
            Consumed(start, line);
            SkipSpace();
            if (Peek() != '+')
                return value;
            const std::size_t plus = pos_++;
            Consumed(plus, line_);
            SkipSpace();
            if (Peek() != '\'' && Peek() != '#')
                FailExpected("expected a string after '+'");
        }
    }

    // Quoted pieces and #codes written back to back, as in 'Couleur trouv'#233'e'.
    void ReadSegments(std::string& out) {
        while (Peek() == '\'' || Peek() == '#') {
            if (Peek() == '\'') {
                ReadQuoted(out);
            } else {
                ReadCharacterCode(out);
            }
        }
    }

    void ReadQuoted(std::string& out) {
        const std::size_t start = ++pos_;
        for (;;) {
            // A quoted piece never spans lines; longer texts are joined with '+'.
            if (AtEnd() || Peek() == '\n' || Peek() == '\r') {
                Fail(line_, "unterminated string", text_.substr(start, pos_ - start));
            }
            const char c = Peek();
            ++pos_;
            if (c == '\'') {
                if (Peek() != '\'')
                    return;
                ++pos_;
            }
            out += c;
        }
    }

    void ReadCharacterCode(std::string& out) {
        const std::size_t start = pos_++;
        const bool hex = Peek() == '$';
        if (hex)
            ++pos_;
        const Digits digits = ReadDigits(hex, kMaxCodePoint);
        const std::string_view word = text_.substr(start, NumberRunEnd(start) - start);
        if (digits.none || IsIdentChar(Peek()) || Peek() == '.' || Peek() == '$') {
            Fail(line_, "malformed character code", word);
        }
        if (digits.tooBig || (digits.value >= 0xD800 && digits.value <= 0xDFFF))
            Fail(line_, "invalid character code", word);
        AppendUtf8(out, static_cast<char32_t>(digits.value));
    }

    Value ParseSet() {
        Value value;
        value.kind = Value::Kind::Set;
        const std::size_t open = pos_++;
        Consumed(open, line_);
        SkipSpace();
        if (Peek() == ']') {
            Consumed(pos_++, line_);
            return value;
        }
        for (;;) {
            SkipSpace();
            const std::size_t start = pos_;
            if (!IsIdentStart(Peek()))
                FailExpected("expected a set member");
            const std::string_view item = ReadIdentifier();
            if (IsReserved(item)) {
                pos_ = start;
                FailExpected("expected a set member");
            }
            value.items.emplace_back(item);
            SkipSpace();
            if (Peek() == ']') {
                Consumed(pos_++, line_);
                return value;
            }
            if (Peek() != ',')
                FailExpected("expected ',' or ']'");
            Consumed(pos_++, line_);
        }
    }
};

}  // namespace

Object ParseFormDescription(std::string_view text, std::string_view fileName) {
    return Parser(text, fileName).ParseRoot();
}

void FailAt(std::string_view fileName, int line, std::string_view what, std::string_view word) {
    std::string message(fileName);
    message += '(' + std::to_string(line) + "): ";
    message += what;
    message += " '" + Displayable(word) + "'";
    throw Exception(message);
}

}  // namespace dfm
