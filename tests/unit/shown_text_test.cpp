// Text from files made safe to show: control characters as "?", and
// well-formed UTF-8 (RFC 3629) with every stray byte as U+FFFD.

#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

// One stray byte turns into these three, so a repaired text can be longer than its input.
const std::string replacement = "\xEF\xBF\xBD";

TEST(ShownText, ControlCharactersBecomeQuestionMarks) {
  // The length 11 is given because the text ends in a NUL, which a plain literal would lose. Tab
  // counts as a control character, and 0x80 stays as it is: this function does not check UTF-8.
  EXPECT_EQ(text::withControlsShown(std::string("A\x1b[2J\a\t\x7f\x80Z\0", 11)),
            std::string("A?[2J???\x80Z?"));
}

TEST(ShownText, ValidUtf8IsKeptAndStrayBytesReplaced) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  // Replacement goes byte by byte, not once per broken sequence: in E2 82 "A" the lead byte fails,
  // then 82 fails on its own, and "A" is kept, giving two replacements. Where "A" follows an
  // escape the literal is split, because A is a hex digit and would be read as part of the escape.
  const Case cases[] = {
      {"ASCII", "IGRF2025", "IGRF2025"},
      {"two, three and four bytes: e acute, euro, U+10FFFF", "\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF",
       "\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF"},
      // The first and last code points of each length and each range.
      {"U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+10000",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80"},
      {"a Latin-1 e acute", "WMM\xE9", "WMM" + replacement},
      {"a lone continuation byte",
       "\x80"
       "A",
       replacement + "A"},
      {"a sequence cut by a letter: each byte",
       "\xE2\x82"
       "A",
       replacement + replacement + "A"},
      {"a sequence cut by the end", "A\xF0\x9F\x98", "A" + replacement + replacement + replacement},
      {"an overlong slash", "\xC0\xAF", replacement + replacement},
      {"an overlong three-byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
      {"a surrogate, U+D800", "\xED\xA0\x80", replacement + replacement + replacement},
      {"above U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"bytes that never begin a sequence", "\xFE\xFF", replacement + replacement},
      {"a lead byte beyond U+10FFFF with its continuations", "\xF5\x80\x80\x80",
       replacement + replacement + replacement + replacement},
  };
  for (const Case& c : cases) EXPECT_EQ(text::validUtf8(c.text), c.expected) << c.what;
}

// JSON strings (RFC 8259): quotes, backslashes and control characters
// escaped, stray bytes replaced.
TEST(ShownText, JsonStringsAreEscapedAndValidUtf8) {
  EXPECT_EQ(text::jsonString("WMM2025"), "\"WMM2025\"");
  EXPECT_EQ(text::jsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(text::jsonString(std::string("\x01\x1f\n", 3)), "\"\\u0001\\u001f\\u000a\"");
  EXPECT_EQ(text::jsonString("WMM\xe9"), "\"WMM" + replacement + "\"");
  EXPECT_EQ(text::jsonString("\xC3\xA9 "), "\"\xC3\xA9 \"");
}

}  // namespace
}  // namespace corvane
