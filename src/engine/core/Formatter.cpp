/*
 * Expands .NET-style placeholders into text. Format walks the format string, copies plain
 * characters, and hands each placeholder to a HoleParser, which reports the index, alignment and
 * specifier and where to resume. FormatArgument then picks the conversion by the type stored in
 * the argument. Floating-point values pass through Decimal, a digit string with a scale, so
 * rounding and layout are done on text rather than in binary arithmetic. Malformed input throws
 * FormatError, and no partial result is returned.
 */
#include "engine/core/Formatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the "
    "argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
// Indexes and widths from this on are refused, as .NET does.
constexpr std::size_t kNumberLimit = 1000000;
constexpr int kDefaultDecimals = 2;
// Shortest output switches to exponent notation past this many digits.
constexpr int kDoubleGeneralDigits = 15;
constexpr int kSingleGeneralDigits = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A numeric format: "G", "R", "N2", "F0", "D5", ...
struct NumberFormat {
  char kind = 'G';
  int precision = -1;  // none given
  char exponentChar = 'E';
};

// An empty specifier means plain G. Up to two digits may follow the letter, so the precision is at
// most 99: for "N12" it goes from -1 to 1 to 12.
NumberFormat ParseNumberFormat(std::string_view specifier) {
  if (specifier.empty()) {
    return {};
  }
  const char letter = specifier.front();
  const std::string_view digits = specifier.substr(1);
  if (digits.size() > 2) {
    throw FormatError(kBadSpecifier);
  }
  NumberFormat parsed;
  for (char c : digits) {
    if (!IsDigit(c)) {
      throw FormatError(kBadSpecifier);
    }
    parsed.precision = (parsed.precision < 0 ? 0 : parsed.precision * 10) + (c - '0');
  }
  parsed.kind = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  // Only a lower-case g prints a lower-case exponent; r is folded to R and still prints E.
  parsed.exponentChar = letter == 'g' ? 'e' : 'E';
  const bool known = parsed.kind == 'G' || parsed.kind == 'R' || parsed.kind == 'N' ||
                     parsed.kind == 'F' || parsed.kind == 'D';
  // G0 and R0 pass and act like G and R, while G3 is refused.
  const bool generalWithDigits = (parsed.kind == 'G' || parsed.kind == 'R') && parsed.precision > 0;
  if (!known || generalWithDigits) {
    throw FormatError(kBadSpecifier);
  }
  return parsed;
}

// 0.digits x 10^scale; no leading zeros, empty for zero.
struct Decimal {
  // 12.5 is held as "125" with scale 2, and 0.05 as "5" with scale -1.
  std::string digits;
  int scale = 0;
};

// The shortest digits that read back as the same double (or float).
Decimal ShortestDigits(double magnitude, bool single) {
  char buffer[64];
  const auto result =
      single
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude),
                          std::chars_format::scientific)
          : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto e = text.find('e');
  Decimal decimal;
  for (char c : text.substr(0, e)) {
    if (IsDigit(c)) {
      decimal.digits.push_back(c);
    }
  }
  // Scientific text has one digit before the point, but Decimal has none, hence the added one:
  // 1234.5 is written 1.2345e+03, which gives "12345" with scale 4. Zero would break the
  // no-leading-zeros rule here, so GeneralText handles it before calling.
  decimal.scale = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return decimal;
}

// Every digit of the value: a binary fraction always ends in decimal too.
Decimal ExactDigits(double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // The lowest of the 53 significant bits is worth 2^(exponent - 53), and such a fraction needs 53
  // - exponent decimals to print exactly. For 2.5 the exponent is 2, so 51 places are asked for;
  // the surplus zeros are stripped below.
  const int fractionDigits = std::max(0, 53 - exponent);
  // The first call only measures. The buffer has one extra byte for the terminator, which pop_back
  // removes again.
  const int length = std::snprintf(nullptr, 0, "%.*f", fractionDigits, magnitude);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", fractionDigits, magnitude);
  text.pop_back();
  const auto point = text.find('.');
  Decimal decimal;
  decimal.digits =
      text.substr(0, point) + (point == std::string::npos ? "" : text.substr(point + 1));
  decimal.scale = static_cast<int>(point == std::string::npos ? text.size() : point);
  // Each leading zero removed lowers the scale by one: 0.25 starts as "02500..." with scale 1 and
  // ends as "25" with scale 0.
  const auto first = decimal.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return {};
  }
  decimal.digits.erase(0, first);
  decimal.scale -= static_cast<int>(first);
  decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
  return decimal;
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // Reached when no digit could absorb the carry: "99" becomes "100", and an empty string becomes
  // "1". RoundToDecimals needs the empty case to turn 0.5 into 1 at zero decimals.
  digits.insert(digits.begin(), '1');
}

struct FixedParts {
  std::string integer;
  std::string fraction;
};

// The value rounded half away from zero to `decimals` places.
FixedParts RoundToDecimals(const Decimal& value, int decimals) {
  // For 0.125 at two decimals keep is 2: "12" is kept, the next digit 5 rounds it up to "13",
  // padding makes "013", and the split gives "0" and "13". A negative keep means the value is
  // below a tenth of the last place, so it becomes zero.
  const int keep = value.scale + decimals;  // digits left of the cut
  std::string scaled;
  bool roundUp = false;
  if (keep >= 0) {
    const auto kept = static_cast<std::size_t>(keep);
    scaled = value.digits.substr(0, kept);
    // Fills in places the value has no digits for: 1.5 at two decimals becomes "150".
    scaled.resize(kept, '0');
    roundUp = kept < value.digits.size() && value.digits[kept] >= '5';
  }
  if (roundUp) {
    Increment(scaled);
  }
  // One more than the decimals, so that the integer part has at least one digit.
  const auto width = static_cast<std::size_t>(decimals) + 1;
  if (scaled.size() < width) {
    scaled.insert(0, width - scaled.size(), '0');
  }
  const std::size_t split = scaled.size() - static_cast<std::size_t>(decimals);
  FixedParts parts{scaled.substr(0, split), scaled.substr(split)};
  const auto first = parts.integer.find_first_not_of('0');
  parts.integer.erase(0, first == std::string::npos ? parts.integer.size() - 1 : first);
  return parts;
}

std::string GroupThousands(const std::string& integer) {
  std::string grouped;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: "1234567" gets one before the 2
    // and one before the 5.
    if (i > 0 && (integer.size() - i) % 3 == 0) {
      grouped.push_back(',');
    }
    grouped.push_back(integer[i]);
  }
  return grouped;
}

std::string FixedText(bool negative, const FixedParts& parts, bool grouped) {
  std::string text = negative ? "-" : "";
  text += grouped ? GroupThousands(parts.integer) : parts.integer;
  if (!parts.fraction.empty()) {
    text += '.';
    text += parts.fraction;
  }
  return text;
}

std::string ExponentText(int exponent, char exponentChar) {
  std::string text(1, exponentChar);
  text += exponent < 0 ? '-' : '+';
  std::string digits = std::to_string(std::abs(exponent));
  // The exponent has at least two digits, as in E+05, and grows when needed, as in E+100.
  if (digits.size() < 2) {
    digits.insert(0, 1, '0');
  }
  return text + digits;
}

// Shortest round-trip text, switching to exponent notation like .NET does.
std::string GeneralText(double value, bool single, char exponentChar) {
  std::string text = std::signbit(value) ? "-" : "";
  if (value == 0) {
    return text + "0";
  }
  const Decimal decimal = ShortestDigits(std::fabs(value), single);
  const int count = static_cast<int>(decimal.digits.size());
  // Values whose shortest form has more digits than the usual limit raise that limit to their own
  // digit count.
  const int maxDigits = std::max(count, single ? kSingleGeneralDigits : kDoubleGeneralDigits);
  // A double of 1E+15 has scale 16 and 0.00001 has scale -4, so both get an exponent; 0.0001 has
  // scale -3 and is written out.
  if (decimal.scale > maxDigits || decimal.scale < -3) {
    text += decimal.digits.front();
    if (count > 1) {
      text += '.';
      text += decimal.digits.substr(1);
    }
    return text + ExponentText(decimal.scale - 1, exponentChar);
  }
  if (decimal.scale <= 0) {
    return text + "0." + std::string(static_cast<std::size_t>(-decimal.scale), '0') +
           decimal.digits;
  }
  // All digits lie left of the point, so zeros fill the gap: "12" with scale 4 prints 1200.
  if (decimal.scale >= count) {
    return text + decimal.digits +
           std::string(static_cast<std::size_t>(decimal.scale - count), '0');
  }
  const auto point = static_cast<std::size_t>(decimal.scale);
  return text + decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
}

std::string FormatDouble(double value, bool single, const NumberFormat& number) {
  // NaN and the infinities print the same under every format kind, but a malformed specifier has
  // already thrown in ParseNumberFormat.
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Infinity" : "Infinity";
  }
  switch (number.kind) {
    case 'G':
    case 'R':
      return GeneralText(value, single, number.exponentChar);
    case 'N':
    case 'F': {
      const int decimals = number.precision < 0 ? kDefaultDecimals : number.precision;
      // A negative value keeps its sign even when it rounds to zero, as in .NET.
      return FixedText(std::signbit(value),
                       RoundToDecimals(ExactDigits(std::fabs(value)), decimals),
                       number.kind == 'N');
    }
    // D ends up here, since it applies to integers only.
    default:
      throw FormatError(kBadSpecifier);
  }
}

// An integer as its sign and magnitude, so every signed and unsigned value fits.
std::string FormatInteger(bool negative, std::uint64_t magnitude, const NumberFormat& number) {
  std::string digits = std::to_string(magnitude);
  switch (number.kind) {
    case 'G':
      return (negative ? "-" : "") + digits;
    case 'D': {
      // The precision counts digits without the sign: -5 with D3 gives -005.
      const auto width = static_cast<std::size_t>(std::max(number.precision, 0));
      if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
      }
      return (negative ? "-" : "") + digits;
    }
    case 'N':
    case 'F': {
      const int decimals = number.precision < 0 ? kDefaultDecimals : number.precision;
      const FixedParts parts{digits, std::string(static_cast<std::size_t>(decimals), '0')};
      return FixedText(negative, parts, number.kind == 'N');
    }
    // R ends up here, since it applies to floating-point values only.
    default:
      throw FormatError(kBadSpecifier);
  }
}

// Booleans and strings return before the specifier is parsed, so whatever it says is ignored for
// them.
std::string FormatArgument(const FormatArg& arg, std::string_view specifier) {
  const auto& value = arg.Value();
  if (const bool* flag = std::get_if<bool>(&value)) {
    return *flag ? "True" : "False";
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  if (const std::int64_t* integer = std::get_if<std::int64_t>(&value)) {
    const bool negative = *integer < 0;
    const auto bits = static_cast<std::uint64_t>(*integer);
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude 2^63 does
    // not fit in a signed value.
    return FormatInteger(negative, negative ? ~bits + 1 : bits, ParseNumberFormat(specifier));
  }
  if (const std::uint64_t* integer = std::get_if<std::uint64_t>(&value)) {
    return FormatInteger(false, *integer, ParseNumberFormat(specifier));
  }
  return FormatDouble(std::get<double>(value), arg.IsSingle(), ParseNumberFormat(specifier));
}

// Characters as a reader counts them: UTF-8 lead bytes.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // Continuation bytes look like 10xxxxxx and are not counted, so a two-byte letter takes one
    // column of padding.
    count += (c & 0xC0) != 0x80;
  }
  return count;
}

void AppendAligned(std::string& out, const std::string& text, int alignment) {
  const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
  const std::size_t length = CharacterCount(text);
  // Text longer than the width is kept whole. With width 5, "ab" gets three spaces in front, and
  // with -5 three behind.
  const std::size_t padding = width > length ? width - length : 0;
  if (alignment > 0) {
    out.append(padding, ' ');
  }
  out += text;
  if (alignment < 0) {
    out.append(padding, ' ');
  }
}

// One "{index[,alignment][:format]}" item.
struct Hole {
  std::size_t index = 0;
  int alignment = 0;
  std::string_view specifier;
};

// A cursor over the format text that reads one placeholder from left to right. The caller
// continues from Position() after Parse has returned. The specifier it hands out is a view into
// the format text, so that text must outlive the Hole.
class HoleParser {
 public:
  HoleParser(std::string_view format, std::size_t position) : format_(format), pos_(position) {}

  // Starts just after the opening brace; ends just after the closing one.
  Hole Parse() {
    Hole hole;
    hole.index = Number();
    SkipSpaces();
    if (Peek() == ',') {
      ++pos_;
      SkipSpaces();
      const bool left = Peek() == '-';
      pos_ += left ? 1 : 0;
      // Number stays below kNumberLimit, so the cast to int and the negation cannot overflow.
      const auto width = static_cast<int>(Number());
      hole.alignment = left ? -width : width;
      SkipSpaces();
    }
    if (Peek() == ':') {
      const std::size_t start = ++pos_;
      // The first closing brace ends the specifier; doubled braces have no special meaning in
      // here.
      while (pos_ < format_.size() && format_[pos_] != '}') {
        if (format_[pos_] == '{') {
          throw FormatError(kBadFormat);
        }
        ++pos_;
      }
      hole.specifier = format_.substr(start, pos_ - start);
    }
    if (Peek() != '}') {
      throw FormatError(kBadFormat);
    }
    ++pos_;
    return hole;
  }

  std::size_t Position() const { return pos_; }

 private:
  // The '\0' at the end matches none of the expected characters, so a placeholder cut short fails
  // the ordinary checks without separate bounds tests.
  char Peek() const { return pos_ < format_.size() ? format_[pos_] : '\0'; }

  void SkipSpaces() {
    while (Peek() == ' ') {
      ++pos_;
    }
  }

  std::size_t Number() {
    if (!IsDigit(Peek())) {
      throw FormatError(kBadFormat);
    }
    std::size_t number = 0;
    while (IsDigit(Peek())) {
      number = number * 10 + static_cast<std::size_t>(format_[pos_++] - '0');
      // Checked after every digit, so the value is under a million before each multiplication and
      // a long run of digits cannot overflow.
      if (number >= kNumberLimit) {
        throw FormatError(kBadFormat);
      }
    }
    return number;
  }

  std::string_view format_;
  std::size_t pos_;
};

}  // namespace

std::string Formatter::Format(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    // Pairs are taken from the left: "{{{0}}}" yields a brace, then the argument, then a closing
    // brace.
    const bool doubled = pos + 1 < format.size() && format[pos + 1] == c;
    if (c == '}') {
      if (!doubled) {
        throw FormatError(kBadFormat);
      }
      out += '}';
      pos += 2;
    } else if (c == '{' && doubled) {
      out += '{';
      pos += 2;
    } else if (c == '{') {
      HoleParser parser(format, pos + 1);
      const Hole hole = parser.Parse();
      if (hole.index >= args.size()) {
        throw FormatError(kBadIndex);
      }
      AppendAligned(out, FormatArgument(args[hole.index], hole.specifier), hole.alignment);
      // Scanning resumes in the format text, not in the inserted text, so braces inside an
      // argument come out unchanged.
      pos = parser.Position();
    } else {
      out += c;
      ++pos;
    }
  }
  return out;
}

}  // namespace engine
