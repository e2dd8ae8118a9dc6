/*
 * Feeds form descriptions as text to ParseFormDescription and checks the object tree that comes
 * back or the error that is raised. Expected values are built by small helpers and compared
 * through ExpectValue and ExpectProperty, which look at the kind, the name and the line as well as
 * the content. One test reads a whole window, two parameterized suites cover single values and
 * malformed texts, and the rest cover line endings, keyword case and nesting depth. Line numbers
 * count from 1 throughout, since they are what an error message shows to the user.
 */
#include "form_description.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using dfm::Object;
using dfm::ParseFormDescription;
using dfm::Property;
using dfm::Value;
using Kind = dfm::Value::Kind;

// Handed to the parser beside the text. The error tests build the start they expect of each
// message from it, as in "Unit1.dfm(4): ".
constexpr const char* kFile = "Unit1.dfm";

// Takes 64 bits so that both ends of the 32-bit range and hex constants can be written without
// narrowing. Like the other builders it leaves the unused fields at their defaults, which
// ExpectValue does not look at.
Value Int(std::int64_t n) {
    Value v;
    v.kind = Kind::Integer;
    v.integer = n;
    return v;
}
// The text is the decoded value in UTF-8, without quotes or # codes. It may hold a zero byte, but
// then has to be passed as a std::string with a length, since a literal would end there.
Value Str(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}
// Fills the same field as Str, so the kind alone tells clWhite from 'clWhite'.
Value Ident(std::string s) {
    Value v;
    v.kind = Kind::Identifier;
    v.text = std::move(s);
    return v;
}
// Members are given in source order, as the comparison is of vectors and not of mathematical sets.
Value Set(std::vector<std::string> items) {
    Value v;
    v.kind = Kind::Set;
    v.items = std::move(items);
    return v;
}

// Compares only what the value's kind carries, plus the kind itself.
void ExpectValue(const Value& actual, const Value& expected) {
    // A fatal failure leaves this function only, not the test that called it: the remaining
    // properties are still checked. The switch below can then rely on both values being of one
    // kind. Cast to int, a mismatch shows as two numbers.
    ASSERT_EQ(static_cast<int>(actual.kind), static_cast<int>(expected.kind));
    switch (expected.kind) {
        case Kind::Integer:
            EXPECT_EQ(actual.integer, expected.integer);
            break;
        case Kind::String:
        case Kind::Identifier:
            EXPECT_EQ(actual.text, expected.text);
            break;
        case Kind::Set:
            // Order and repetitions count: [a, b] does not equal [b, a].
            EXPECT_EQ(actual.items, expected.items);
            break;
    }
}

// The line is the one the property's name stands on, which for a value continued over several
// lines is the first of them.
void ExpectProperty(const Property& p, const std::string& name, int line, const Value& value) {
    // Failures below are reported at the same few source lines whatever the property; the trace
    // tells which one it was.
    SCOPED_TRACE(name);
    EXPECT_EQ(p.name, name);
    EXPECT_EQ(p.line, line);
    ExpectValue(p.value, value);
}

// depth objects, each the only child of the one before, named O1..O<depth>.
std::string Nested(int depth) {
    std::string text;
    for (int i = 1; i <= depth; ++i)
        text += "object O" + std::to_string(i) + ": TPanel\n";
    for (int i = 1; i <= depth; ++i)
        text += "end\n";
    return text;
}

// Property kinds, nested children and line numbers are checked together here, so that a slip in
// one place, such as a continued string not counted as two lines, shows in the lines of what
// follows.
TEST(FormDescription, ParsesAWholeWindowIntoItsTree) {
    // The numbers at the right are the lines the checks below expect. A line inserted in the
    // middle shifts the expectation of everything after it.
    const std::string text =
        "object Form1: TForm1\n"                        // 1
        "  Left = 0\n"                                  // 2
        "  Top = -12\n"                                 // 3
        "  AutoSize = True\n"                           // 4
        "  BorderIcons = []\n"                          // 5
        "  Caption = 'Form1'\n"                         // 6
        "  Color = 5259814\n"                           // 7
        "  Font.Color = clWindowText\n"                 // 8
        "  Font.Height = -11\n"                         // 9
        "  Font.Name = 'Tahoma'\n"                      // 10
        "  Font.Style = [fsBold, fsItalic]\n"           // 11
        "  OnActivate = FormActivate\n"                 // 12
        "  PixelsPerInch = 96\n"                        // 13
        "  object Label3: TLabel\n"                     // 14
        "    Caption = '  Couleur trouv'#233'e   %'\n"  // 15
        "    Hint = 'it''s'\n"                          // 16
        "  end\n"                                       // 17
        "  object Panel1: TPanel\n"                     // 18
        "    Caption = 'long ' +\n"                     // 19
        "      'text'\n"                                // 20
        "    object Button1: TButton\n"                 // 21
        "      Tag = $00FF00\n"                         // 22
        "    end\n"                                     // 23
        "  end\n"                                       // 24
        "end\n";

    const Object form = ParseFormDescription(text, kFile);

    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.line, 1);
    // Fatal, because the checks after it index the vector and would read past its end if
    // properties were missing.
    ASSERT_EQ(form.properties.size(), 12u);
    ExpectProperty(form.properties[0], "Left", 2, Int(0));
    ExpectProperty(form.properties[1], "Top", 3, Int(-12));
    // The parser has no boolean kind here: True stays an identifier for whoever reads the property
    // to interpret.
    ExpectProperty(form.properties[2], "AutoSize", 4, Ident("True"));
    ExpectProperty(form.properties[3], "BorderIcons", 5, Set({}));
    ExpectProperty(form.properties[4], "Caption", 6, Str("Form1"));
    ExpectProperty(form.properties[5], "Color", 7, Int(5259814));
    // A dotted name is kept whole as one flat property, not split into a Font object holding a
    // Color.
    ExpectProperty(form.properties[6], "Font.Color", 8, Ident("clWindowText"));
    ExpectProperty(form.properties[7], "Font.Height", 9, Int(-11));
    ExpectProperty(form.properties[8], "Font.Name", 10, Str("Tahoma"));
    ExpectProperty(form.properties[9], "Font.Style", 11, Set({"fsBold", "fsItalic"}));
    ExpectProperty(form.properties[10], "OnActivate", 12, Ident("FormActivate"));
    ExpectProperty(form.properties[11], "PixelsPerInch", 13, Int(96));

    // Children are held apart from properties and in source order. Button1 must not be counted
    // here, as it belongs to Panel1.
    ASSERT_EQ(form.children.size(), 2u);
    const Object& label = form.children[0];
    EXPECT_EQ(label.name, "Label3");
    EXPECT_EQ(label.className, "TLabel");
    EXPECT_EQ(label.line, 14);
    EXPECT_TRUE(label.children.empty());
    ASSERT_EQ(label.properties.size(), 2u);
    // The code #233 joins the quoted pieces around it without a plus and becomes é in UTF-8.
    // Spaces inside the quotes are kept, leading ones included.
    ExpectProperty(label.properties[0], "Caption", 15, Str("  Couleur trouvée   %"));
    // Two quotes in a row inside a string stand for one.
    ExpectProperty(label.properties[1], "Hint", 16, Str("it's"));

    const Object& panel = form.children[1];
    EXPECT_EQ(panel.name, "Panel1");
    EXPECT_EQ(panel.line, 18);
    ASSERT_EQ(panel.properties.size(), 1u);
    ExpectProperty(panel.properties[0], "Caption", 19, Str("long text"));
    ASSERT_EQ(panel.children.size(), 1u);
    const Object& button = panel.children[0];
    EXPECT_EQ(button.name, "Button1");
    EXPECT_EQ(button.className, "TButton");
    EXPECT_EQ(button.line, 21);
    ASSERT_EQ(button.properties.size(), 1u);
    ExpectProperty(button.properties[0], "Tag", 22, Int(0x00FF00));
}

// The name becomes part of the test's name, so it must be unique in the suite and made of letters,
// digits or underscores.
struct ValueCase {
    const char* name;
    std::string source;  // what follows "Value = "
    Value expected;
};

// A failure names the case and shows its source with escapes, not the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name << " " << testing::PrintToString(c.source);
}

class FormDescriptionValue : public testing::TestWithParam<ValueCase> {};

// The source is pasted after "Value = " in a one-property object, so it may itself contain line
// breaks. The line is not checked here.
TEST_P(FormDescriptionValue, ParsesToTheExpectedValue) {
    const ValueCase& c = GetParam();
    const Object o = ParseFormDescription("object A: TA\n  Value = " + c.source + "\nend\n", kFile);
    ASSERT_EQ(o.properties.size(), 1u);
    EXPECT_EQ(o.properties[0].name, "Value");
    ExpectValue(o.properties[0].value, c.expected);
}

// The character codes sit on the edges of UTF-8's lengths: #127 is the last of one byte, #128
// gives the two bytes C2 80, #2048 the three bytes E0 A0 80. #57344 is the first code after the
// surrogates and #1114111 the last in Unicode; their refused neighbours #55296 and #1114112 are
// among the malformed cases. A sign may precede a hex number, so -$10 is -16, and "endless" shows
// that a keyword ends a block only as a whole word.
INSTANTIATE_TEST_SUITE_P(Values,
                         FormDescriptionValue,
                         testing::Values(ValueCase{"Zero", "0", Int(0)},
                                         ValueCase{"PlusSign", "+7", Int(7)},
                                         ValueCase{"Int32Min", "-2147483648", Int(INT32_MIN)},
                                         ValueCase{"Int32Max", "2147483647", Int(INT32_MAX)},
                                         ValueCase{"LeadingZeros", "007", Int(7)},
                                         ValueCase{"Hex", "$00FF00", Int(0xFF00)},
                                         ValueCase{"HexLowerCase", "$7fffffff", Int(INT32_MAX)},
                                         ValueCase{"NegativeHex", "-$10", Int(-16)},
                                         ValueCase{"EmptyString", "''", Str("")},
                                         ValueCase{"OnlyAQuote", "''''", Str("'")},
                                         ValueCase{"CodesBetweenPieces", "'a'#233'b'", Str("aéb")},
                                         ValueCase{"CodesOnly", "#65#$42", Str("AB")},
                                         ValueCase{"CodeZero", "#0", Str(std::string(1, '\0'))},
                                         ValueCase{"CodeLastOneByte", "#127", Str("\x7F")},
                                         ValueCase{"CodeFirstTwoBytes", "#128", Str("\xC2\x80")},
                                         ValueCase{"CodeFirstThreeBytes", "#2048", Str("\xE0\xA0\x80")},
                                         ValueCase{"CodeJustAfterSurrogates", "#57344", Str("\xEE\x80\x80")},
                                         ValueCase{"CodeFourBytes", "#128512", Str("\xF0\x9F\x98\x80")},
                                         ValueCase{"CodeLast", "#1114111", Str("\xF4\x8F\xBF\xBF")},
                                         ValueCase{"Utf8PassesThrough", "'café €'", Str("café €")},
                                         ValueCase{"TabInsideQuotes", "'a\tb'", Str("a\tb")},
                                         ValueCase{"ContinuedOverLines", "\n    'a' +\n    'b' +\n    #33", Str("ab!")},
                                         ValueCase{"ContinuedOverCrlf", "'x'\r\n    + 'y'", Str("xy")},
                                         ValueCase{"Identifier", "clWhite", Ident("clWhite")},
                                         ValueCase{"DottedIdentifier", "Foo.Bar_2", Ident("Foo.Bar_2")},
                                         ValueCase{"UnderscoreIdentifier", "_x1", Ident("_x1")},
                                         ValueCase{"KeywordInsideIdentifier", "endless", Ident("endless")},
                                         ValueCase{"EmptySet", "[ ]", Set({})},
                                         ValueCase{"OneMember", "[fsBold]", Set({"fsBold"})},
                                         ValueCase{"SpacedSet", "[ a ,b ]", Set({"a", "b"})},
                                         ValueCase{"SetOverLines", "[a,\n    b,\n    c]", Set({"a", "b", "c"})}),
                         [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(FormDescription, CountsLinesTheSameWithCrlfAndLoneCr) {
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        const std::string text =
            "object A: TA" + eol + eol + "  Left = 1" + eol + "  object B: TB" + eol + "  end" + eol + "end" + eol;
        const Object o = ParseFormDescription(text, kFile);
        ASSERT_EQ(o.properties.size(), 1u);
        EXPECT_EQ(o.properties[0].line, 3);
        ASSERT_EQ(o.children.size(), 1u);
        EXPECT_EQ(o.children[0].line, 4);
    }
}

// The text also stops right after the last "End", with no line break. In the literal, the escape
// \xBF ends where it should because the O after it is not a hex digit.
TEST(FormDescription, AcceptsKeywordsInAnyCaseAndAByteOrderMark) {
    const Object o = ParseFormDescription("\xEF\xBB\xBFOBJECT A: TA\n  Object B: TB\n  END\nEnd", kFile);
    EXPECT_EQ(o.name, "A");
    ASSERT_EQ(o.children.size(), 1u);
    EXPECT_EQ(o.children[0].name, "B");
}

// The root counts as depth 1, so 32 objects are the deepest text accepted; the TooDeep case holds
// the other side of the limit with 33.
TEST(FormDescription, AcceptsNestingUpToTheLimit) {
    const Object root = ParseFormDescription(Nested(32), kFile);
    const Object* o = &root;
    int depth = 1;
    while (!o->children.empty()) {
        o = &o->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(o->name, "O32");
    EXPECT_EQ(o->line, 32);
}

// The line is the one the message must name, which for a missing end is where the unclosed object
// opens, not where the text stops.
struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    std::string what;  // part of the complaint, to tell errors on the same word apart
    std::string word;  // as quoted at the end of the message
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name << " " << testing::PrintToString(c.text);
}

class FormDescriptionError : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormDescriptionError, NamesFileLineAndWord) {
    const ErrorCase& c = GetParam();
    try {
        ParseFormDescription(c.text, kFile);
        // Reached only when the parser raised nothing for a malformed text.
        FAIL() << "accepted";
    } catch (const Exception& e) {
        const std::string message = e.Message();
        const std::string prefix = std::string(kFile) + "(" + std::to_string(c.line) + "): ";
        const std::string suffix = " '" + c.word + "'";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // starts-with test.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        // Guards the subtraction below: the sizes are unsigned, so a message shorter than the
        // suffix would wrap around to a huge position.
        ASSERT_GE(message.size(), suffix.size()) << message;
        EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix) << message;
    }
}

// Wraps one property line in a form so that it sits on line 2.
std::string InForm(const std::string& line) {
    // The line is indented and followed by a valid end, so the complaint can come only from the
    // line itself.
    return "object A: TA\n  " + line + "\nend\n";
}

INSTANTIATE_TEST_SUITE_P(
    Malformed,
    FormDescriptionError,
    testing::Values(
        ErrorCase{"Empty", "", 1, "empty", "object"},
        ErrorCase{"OnlyBlankLines", "  \n\t\n", 3, "empty", "object"},
        ErrorCase{"NotAnObject", "Form1: TForm1\nend\n", 1, "expected object", "Form1"},
        ErrorCase{"InheritedRoot", "inherited Form1: TForm1\nend\n", 1, "unsupported", "inherited"},
        ErrorCase{"InlineChild", "object A: TA\n  inline B: TB\n  end\nend\n", 2, "unsupported", "inline"},
        ErrorCase{"NoName", "object\nend\n", 1, "object name at end of line", "object"},
        ErrorCase{"NoColon", "object A TA\nend\n", 1, "expected ':'", "TA"},
        ErrorCase{"NoClass", "object A:\n  Left = 1\nend\n", 1, "class name at end of line", ":"},
        ErrorCase{"DottedObjectName", "object A.B: TA\nend\n", 1, "malformed name", "A.B"},
        ErrorCase{"MissingEnd", "object A: TA\n  Left = 1\n", 1, "missing end", "A"},
        ErrorCase{"MissingOuterEnd", "object A: TA\n  object B: TB\n  end\n", 1, "missing end", "A"},
        ErrorCase{"TextAfterFinalEnd", "object A: TA\nend\n\nxyz\n", 4, "after the final end", "xyz"},
        ErrorCase{"SecondRoot", "object A: TA\nend\nobject B: TB\nend\n", 3, "after the final end", "object"},
        ErrorCase{"NulAfterFinalEnd", std::string("object A: TA\nend\n\0", 18), 3, "after the final end", "#0"},
        ErrorCase{"LongWordCutShort", "object A: TA\nend " + std::string(100, 'x'), 2, "after the final end",
                  std::string(40, 'x') + "..."},
        ErrorCase{"BrokenUtf8", "object A: TA\nend\n\xFF", 3, "after the final end", "?"},
        ErrorCase{"PropertyAfterChild", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4,
                  "before child objects", "Left"},
        ErrorCase{"StrayEquals", InForm("= 5"), 2, "expected a property", "="},
        ErrorCase{"StrayNonAscii", InForm("é = 5"), 2, "expected a property", "é"},
        ErrorCase{"ControlCharacter", InForm("\x01"), 2, "expected a property", "#1"},
        ErrorCase{"DoubleDot", InForm("Font..Height = 1"), 2, "malformed name", "Font..Height"},
        ErrorCase{"TrailingDot", InForm("Font. = 1"), 2, "malformed name", "Font."},
        ErrorCase{"DigitAfterDot", InForm("Font.1 = 1"), 2, "malformed name", "Font.1"},
        ErrorCase{"NoEquals", InForm("Left 0"), 2, "expected '='", "0"},
        ErrorCase{"ValueMissingAtEnd", "object A: TA\n  Left =", 2, "value at end of file", "="},
        ErrorCase{"EndAsValue", "object A: TA\n  Left =\nend\n", 3, "expected a value", "end"},
        ErrorCase{"Float", InForm("Scale = 1.5"), 2, "floating-point", "1.5"},
        ErrorCase{"FloatWithExponent", InForm("Scale = -1.5e+3"), 2, "floating-point", "-1.5e+3"},
        ErrorCase{"ExponentOnly", InForm("Scale = 2e10"), 2, "floating-point", "2e10"},
        ErrorCase{"FloatAfterCrlf", "object A: TA\r\n  Scale = 1.5\r\nend\r\n", 2, "floating-point", "1.5"},
        ErrorCase{"LettersInNumber", InForm("Left = 12abc"), 2, "malformed number", "12abc"},
        ErrorCase{"SignAlone", InForm("Left = - 1"), 2, "malformed number", "-"},
        ErrorCase{"DollarAlone", InForm("Left = $"), 2, "malformed number", "$"},
        ErrorCase{"BadHexDigit", InForm("Left = $FG"), 2, "malformed number", "$FG"},
        ErrorCase{"AboveInt32", InForm("Left = 2147483648"), 2, "out of range", "2147483648"},
        ErrorCase{"BelowInt32", InForm("Left = -2147483649"), 2, "out of range", "-2147483649"},
        ErrorCase{"AboveInt64", InForm("Left = 99999999999999999999999"), 2, "out of range", "99999999999999999999999"},
        ErrorCase{"HexAboveInt32", InForm("Color = $100000000"), 2, "out of range", "$100000000"},
        ErrorCase{"List", "object A: TA\n  Items.Strings = (\n    'a')\nend\n", 2, "lists", "("},
        ErrorCase{"Collection", "object A: TA\n  Columns = <\n    item\n    end>\nend\n", 2, "collections", "<"},
        ErrorCase{"Binary", "object A: TA\n  Data = {\n    0A0B}\nend\n", 2, "binary", "{"},
        ErrorCase{"UnterminatedAtEndOfLine", InForm("Caption = 'abc"), 2, "unterminated string", "abc"},
        ErrorCase{"UnterminatedAtEndOfFile", "object A: TA\n  Caption = 'it''s", 2, "unterminated string", "it''s"},
        ErrorCase{"UnterminatedAfterCode", InForm("Caption = #65'"), 2, "unterminated string", ""},
        ErrorCase{"Surrogate", InForm("Caption = #55296"), 2, "invalid character code", "#55296"},
        ErrorCase{"HexSurrogate", InForm("Caption = 'a'#$DFFF"), 2, "invalid character code", "#$DFFF"},
        ErrorCase{"CodeAboveUnicode", InForm("Caption = #1114112"), 2, "invalid character code", "#1114112"},
        ErrorCase{"HugeCode", InForm("Caption = #99999999999999999999"), 2, "invalid character code",
                  "#99999999999999999999"},
        ErrorCase{"HashAlone", InForm("Caption = 'a'#"), 2, "malformed character code", "#"},
        ErrorCase{"LettersInCode", InForm("Caption = #65x"), 2, "malformed character code", "#65x"},
        ErrorCase{"PlusWithoutString", "object A: TA\n  Caption = 'a' +\n    5\nend\n", 3, "string after '+'", "5"},
        ErrorCase{"PlusAtEnd", "object A: TA\n  Caption = 'a' +", 2, "string after '+' at end of file", "+"},
        ErrorCase{"SetTrailingComma", InForm("Style = [a,]"), 2, "set member", "]"},
        ErrorCase{"SetNumber", InForm("Style = [1]"), 2, "set member", "1"},
        ErrorCase{"SetMissingComma", InForm("Style = [a b]"), 2, "expected ',' or ']'", "b"},
        ErrorCase{"SetUnclosed", "object A: TA\n  Style = [a,\n", 2, "set member at end of file", ","},
        ErrorCase{"SetRunsIntoEnd", "object A: TA\n  Style = [a,\nend\n", 3, "set member", "end"},
        ErrorCase{"TooDeep", Nested(33), 33, "nested deeper than 32", "O33"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
