#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Formatter.h"

namespace engine {
namespace {

// One row of a table. The test for refused specifiers reuses it and leaves the expected text
// empty, because no text is produced there.
struct Case {
  std::string format;
  std::vector<FormatArg> args;
  std::string expected;
};

// Catches FormatError inside the loop, so a row that throws is reported with its format and the
// rows after it still run.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Formatter::Format(c.format, c.args), c.expected) << c.format;
    } catch (const FormatError& error) {
      ADD_FAILURE() << c.format << " threw " << error.what();
    }
  }
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Doubled braces stand for one literal brace, read from left to right. In "{{{0}}}" the first pair
// gives "{", then {0} gives 5, and the last pair gives "}", so the result is "{5}". A hole may be
// used more than once and in any order.
TEST(FormatterTest, PlainTextAndEscapes) {
  ExpectAll({
      {"", {}, ""},
      {"no holes", {}, "no holes"},
      {"{{0}}", {}, "{0}"},
      {"}}", {}, "}"},
      {"{{{0}}}", {5}, "{5}"},
      {"[{0}]", {"x"}, "[x]"},
      {"{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
      {"AuthURL {0}", {"https://auth.example"}, "AuthURL https://auth.example"},
      {"中文{0}文本", {1}, "中文1文本"},
  });
}

// Booleans print with a capital letter, and a numeric specifier such as N2 is ignored for text and
// booleans instead of being refused.
TEST(FormatterTest, DefaultTextOfEachType) {
  ExpectAll({
      {"{0}", {42}, "42"},
      {"{0}", {-7}, "-7"},
      {"{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
      {"{0}", {4000000000u}, "4000000000"},
      {"{0}", {true}, "True"},
      {"{0}", {false}, "False"},
      {"{0}", {std::string("text")}, "text"},
      {"{0:N2}", {"text"}, "text"},
      {"{0:N2}", {true}, "True"},
  });
}

// These values break if they pass through a narrower type, a signed type or a double. The largest
// unsigned 64-bit value with F1 must end in 615.0, while a double would round it to 616. D counts
// digits without the sign: the minimum has 19 digits, so D20 adds one zero after the minus. The
// width in {0,22} counts the whole text, so 20 digits get two spaces.
TEST(FormatterTest, IntegerExtremesKeepTheirValue) {
  constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
  constexpr std::uint64_t kUint64Max = std::numeric_limits<std::uint64_t>::max();
  ExpectAll({
      {"{0}", {std::numeric_limits<int>::min()}, "-2147483648"},
      {"{0}", {std::numeric_limits<int>::max()}, "2147483647"},
      {"{0}", {std::numeric_limits<unsigned>::max()}, "4294967295"},
      {"{0}", {kInt64Max}, "9223372036854775807"},
      {"{0}", {kUint64Max}, "18446744073709551615"},
      {"{0}", {static_cast<unsigned long long>(kUint64Max)}, "18446744073709551615"},
      {"{0}", {static_cast<std::uint64_t>(kInt64Max) + 1}, "9223372036854775808"},
      {"{0}", {0u}, "0"},
      {"{0:D22}", {kUint64Max}, "0018446744073709551615"},
      {"{0:D20}", {kInt64Min}, "-09223372036854775808"},
      {"{0:N0}", {kUint64Max}, "18,446,744,073,709,551,615"},
      {"{0:N0}", {kInt64Min}, "-9,223,372,036,854,775,808"},
      {"{0:F1}", {kUint64Max}, "18446744073709551615.0"},
      {"{0,22}", {kUint64Max}, "  18446744073709551615"},
  });
}

// Without a specifier a double prints the fewest digits that read back as the same value. Plain
// notation holds for 1e14 and 0.0001, and the exponent form starts at 1e15 and at 0.00001, with at
// least two exponent digits. Negative zero keeps its sign. NaN and the infinities print as words,
// even under N2.
TEST(FormatterTest, DoublesUseTheShortestRoundTripText) {
  ExpectAll({
      {"{0}", {1.0}, "1"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {123.456}, "123.456"},
      {"{0}", {-2.5}, "-2.5"},
      {"{0}", {0.0}, "0"},
      {"{0}", {-0.0}, "-0"},
      {"{0}", {1.0 / 3}, "0.3333333333333333"},
      {"{0}", {1e14}, "100000000000000"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {1e20}, "1E+20"},
      {"{0}", {123456789012345678.0}, "1.2345678901234568E+17"},
      {"{0}", {0.0001}, "0.0001"},
      {"{0}", {0.00001}, "1E-05"},
      {"{0}", {-0.000123}, "-0.000123"},
      {"{0}", {std::numeric_limits<double>::max()}, "1.7976931348623157E+308"},
      {"{0}", {5e-324}, "5E-324"},
      {"{0:g}", {1e20}, "1e+20"},
      {"{0:R}", {0.1}, "0.1"},
      {"{0}", {std::nan("")}, "NaN"},
      {"{0}", {kInfinity}, "Infinity"},
      {"{0:N2}", {-kInfinity}, "-Infinity"},
  });
}

// A float must be shortened as a float: widened to double first, 0.1f would print as
// 0.10000000149011612. The exponent form starts earlier than for doubles, at 1e7. F2 still rounds
// the exact value, and 2.675f is slightly below 2.675, hence 2.67.
TEST(FormatterTest, FloatsUseTheShortestFloatText) {
  ExpectAll({
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {2.675f}, "2.675"},
      {"{0}", {1234567.0f}, "1234567"},
      {"{0}", {1e7f}, "1E+07"},
      {"{0}", {std::numeric_limits<float>::max()}, "3.4028235E+38"},
      {"{0:F2}", {2.675f}, "2.67"},
  });
}

// True ties move away from zero: 2.5 gives 3, -2.5 gives -3, and 0.125 gives 0.13. The stored
// value decides what a tie is: 1.005 is held as slightly less and gives 1.00, while 999.995 is
// held as slightly more and carries into a new group, 1,000.00. A negative value that rounds to
// zero keeps its minus sign. N alone means two decimals.
TEST(FormatterTest, NumberFormatGroupsThousandsAndRoundsHalfAwayFromZero) {
  ExpectAll({
      {"{0:N}", {1234.5}, "1,234.50"},
      {"{0:N2}", {1234567.891}, "1,234,567.89"},
      {"{0:N0}", {1234.5}, "1,235"},
      {"{0:N0}", {2.5}, "3"},
      {"{0:N0}", {-2.5}, "-3"},
      {"{0:N2}", {0.125}, "0.13"},
      {"{0:N2}", {1.005}, "1.00"},
      {"{0:N2}", {999.995}, "1,000.00"},
      {"{0:N1}", {12345678.5}, "12,345,678.5"},
      {"{0:N2}", {0.0}, "0.00"},
      {"{0:N2}", {-0.001}, "-0.00"},
      {"{0:N3}", {0.0004}, "0.000"},
      {"{0:N2}", {999999.999}, "1,000,000.00"},
      {"{0:n2}", {1234.5}, "1,234.50"},
      {"{0:N2}", {100}, "100.00"},
      {"{0:N0}", {-1234567}, "-1,234,567"},
      {"{0:N1}M", {3}, "3.0M"},
      {"{0:N2}/{1:N2}MB", {1.5, 20.256}, "1.50/20.26MB"},
  });
}

// Rounding looks at the full binary value, not at the shortest text. 0.45 is stored slightly above
// the tie and gives 0.5, 0.35 slightly below and gives 0.3, while 2.25 is exact and rounds up to
// 2.3. Scaling by a power of ten before rounding could turn near ties into real ones and change
// these results.
TEST(FormatterTest, FixedFormatRoundsTheExactValue) {
  ExpectAll({
      {"{0:F}", {3.14159}, "3.14"},
      {"{0:F1}", {3.14159}, "3.1"},
      {"{0:F0}", {3.5}, "4"},
      {"{0:F1}", {0.05}, "0.1"},
      {"{0:F1}", {0.45}, "0.5"},
      {"{0:F1}", {0.35}, "0.3"},
      {"{0:F2}", {2.675}, "2.67"},
      {"{0:F2}", {9.995}, "9.99"},
      {"{0:F1}", {9.96}, "10.0"},
      {"{0:F2}", {1e20}, "100000000000000000000.00"},
      {"{0:F3}", {7}, "7.000"},
      {"{0:F0}", {-7}, "-7"},
      {"{0:f1}", {2.25}, "2.3"},
      {"{0:F9}", {1.0 / 3}, "0.333333333"},
      {"{0:F2}", {5e-324}, "0.00"},
      {"当前资源加载:{0:F1} MB,   速度:{1:F2} KB/s ",
       {2.45, 100.0},
       "当前资源加载:2.5 MB,   速度:100.00 KB/s "},
  });
}

// The number after D is a minimum digit count: the sign is not counted, as in -00042, and longer
// numbers are not cut.
TEST(FormatterTest, DecimalFormatPadsIntegersWithZeros) {
  ExpectAll({
      {"{0:D}", {42}, "42"},
      {"{0:D5}", {42}, "00042"},
      {"{0:D5}", {-42}, "-00042"},
      {"{0:D3}", {123456}, "123456"},
      {"{0:d2}", {7}, "07"},
      {"{0:D0}", {0}, "0"},
  });
}

// A positive width pads on the left, a negative one on the right, and text longer than the width
// stays whole. Width counts characters rather than UTF-8 bytes: the two Chinese characters take
// six bytes but still get two spaces to fill four. Alignment applies after the specifier, and
// spaces around the width are accepted.
TEST(FormatterTest, AlignmentPadsWithSpaces) {
  ExpectAll({
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,3}]", {"abcdef"}, "[abcdef]"},
      {"[{0,4}]", {"中文"}, "[  中文]"},
      {"[{0,10:N2}]", {1234.5}, "[  1,234.50]"},
      {"[{0 , -6 :F1}]", {2.25}, "[2.3   ]"},
      {"[{0,0}]", {"x"}, "[x]"},
      {"[{0,-8}|{1,8}]", {"left", true}, "[left    |    True]"},
  });
}

TEST(FormatterTest, TheVariadicFormCollectsItsArguments) {
  EXPECT_EQ(Formatter::Format("{0} {1} {2:F1}", 1, std::string("two"), 3.0f), "1 two 3.0");
  const std::string_view view = "view";
  EXPECT_EQ(Formatter::Format("{0}", view), "view");
}

// One argument is supplied, so a hole for index 0 could be filled and the refusal must come from
// the syntax. Oversized numbers count as malformed too: {1000000} gives this message and not the
// one for a missing argument. In "{{0}" the first two braces are an escape, which leaves the
// closing one without a partner.
TEST(FormatterTest, MalformedTextsAreRefused) {
  const std::vector<std::string> formats = {
      "{",     "{0",       "{0:N2", "}",      "a}b",       "{a}",         "{-1}",   "{ 0}", "{0,}",
      "{0,-}", "{0:N{1}}", "{0 x}", "{0,5x}", "{1000000}", "{0,1000000}", "text {", "{0}}", "{{0}",
  };
  for (const std::string& format : formats) {
    try {
      Formatter::Format(format, {1});
      ADD_FAILURE() << format << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(), "Input string was not in a correct format.") << format;
    }
  }
}

TEST(FormatterTest, MissingArgumentsAreRefused) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"{0}", 0}, {"{1}", 1}, {"{5,3:N2}", 2}, {"ok {0} then {3}", 3}};
  for (const auto& [format, count] : cases) {
    // Passes exactly the stated number of arguments. With three of them, indexes 0 to 2 are valid,
    // so {3} is refused even though {0} before it could be filled.
    std::vector<FormatArg> args(count, FormatArg(1));
    try {
      Formatter::Format(format, args);
      ADD_FAILURE() << format << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(),
                   "Index (zero based) must be greater than or equal to zero and less than the "
                   "size of the argument list.")
          << format;
    }
  }
}

// A specifier can be refused for its letter, its precision or the argument's type: D2 does not
// take a double, and R does not take an integer.
TEST(FormatterTest, UnknownSpecifiersAreRefused) {
  const std::vector<Case> cases = {
      {"{0:X}", {255}, ""},  {"{0:N100}", {1.0}, ""}, {"{0:0.00}", {1.0}, ""},
      {"{0:D2}", {1.5}, ""}, {"{0:Q}", {1}, ""},      {"{0:R}", {1}, ""},
  };
  for (const Case& c : cases) {
    try {
      Formatter::Format(c.format, c.args);
      ADD_FAILURE() << c.format << " was accepted";
    } catch (const FormatError& error) {
      EXPECT_STREQ(error.what(), "Format specifier was invalid.") << c.format;
    }
  }
}

}  // namespace
}  // namespace engine
