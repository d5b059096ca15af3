/*
 * Turns marked-up text into styled characters in two passes. The first reads the tags and pairs
 * each closing tag with the innermost open one; the second walks the text with a stack of styles,
 * pushing at a paired opening tag and popping at its closing tag. Tags without a partner are
 * copied out like other characters. With richText off there are no pairs, so the whole text comes
 * out in the base style.
 */
#include "engine/ui/RichText.h"

#include <map>
#include <optional>

namespace engine {
namespace {

struct Tag {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past '>'
  std::u32string name;
  std::u32string value;
  bool closing = false;
};

std::optional<int> HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return std::nullopt;
}

// Names must match exactly, in lower case. In the hex form two digits make a channel, so #ff8000
// gives 1, 128/255 and 0, and alpha stays 1 unless a fourth pair is present.
std::optional<Color> ParseColor(const std::u32string& value) {
  static const std::map<std::u32string, Color> kNames = {
      {U"red", {1, 0, 0, 1}},        {U"green", {0, 0.5f, 0, 1}},
      {U"blue", {0, 0, 1, 1}},       {U"white", {1, 1, 1, 1}},
      {U"black", {0, 0, 0, 1}},      {U"yellow", {1, 0.92f, 0.016f, 1}},
      {U"orange", {1, 0.65f, 0, 1}}, {U"grey", {0.5f, 0.5f, 0.5f, 1}},
      {U"lime", {0, 1, 0, 1}},
  };
  if (auto named = kNames.find(value); named != kNames.end()) return named->second;
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t c = 0; c < (value.size() - 1) / 2; ++c) {
    auto high = HexDigit(value[1 + c * 2]);
    auto low = HexDigit(value[2 + c * 2]);
    if (!high || !low) return std::nullopt;
    channels[c] = static_cast<float>(*high * 16 + *low) / 255;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<int> ParseSize(const std::u32string& value) {
  // Four digits at most keep the sum far from overflow. Zero is refused below, since a size of 0
  // stands for the text's own size.
  if (value.empty() || value.size() > 4) return std::nullopt;
  int size = 0;
  for (char32_t c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<int>(c - '0');
  }
  return size > 0 ? std::optional<int>(size) : std::nullopt;
}

// A tag starting at `at`, if well formed and known.
std::optional<Tag> ReadTag(const std::u32string& text, std::size_t at) {
  const std::size_t close = text.find('>', at);
  if (close == std::u32string::npos) return std::nullopt;
  Tag tag;
  tag.begin = at;
  tag.end = close + 1;
  std::u32string body = text.substr(at + 1, close - at - 1);
  if (!body.empty() && body[0] == '/') {
    tag.closing = true;
    body.erase(0, 1);
  }
  const std::size_t equals = body.find('=');
  tag.name = body.substr(0, equals);
  if (equals != std::u32string::npos) tag.value = body.substr(equals + 1);
  if (tag.name != U"b" && tag.name != U"color" && tag.name != U"size") return std::nullopt;
  if (tag.closing)
    return tag.value.empty() && equals == std::u32string::npos ? std::optional(tag) : std::nullopt;
  if (tag.name == U"b") return equals == std::u32string::npos ? std::optional(tag) : std::nullopt;
  if (tag.name == U"color" && !ParseColor(tag.value)) return std::nullopt;
  if (tag.name == U"size" && !ParseSize(tag.value)) return std::nullopt;
  return tag;
}

}  // namespace

std::vector<StyledChar> RichText::Parse(const std::u32string& text, Color baseColor,
                                        bool richText) {
  // Pair the tags first: only an opening tag closed in order takes effect.
  std::vector<Tag> tags;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // indices into tags
  if (richText) {
    std::vector<std::size_t> open;
    for (std::size_t at = text.find('<'); at != std::u32string::npos; at = text.find('<', at + 1)) {
      auto tag = ReadTag(text, at);
      // The search goes on just after this '<', not after the '>' found. In "a < b <b>x</b>" the
      // first '<' reads as an unknown tag, and the real <b> inside that stretch is still found.
      if (!tag) continue;
      if (!tag->closing) {
        open.push_back(tags.size());
        // A closing tag that does not match the innermost open tag is left as text. In
        // <b><size=20>x</b></size> only the size pair takes effect, and both bold tags stay
        // visible.
        tags.push_back(*tag);
      } else if (!open.empty() && tags[open.back()].name == tag->name) {
        pairs.emplace_back(open.back(), tags.size());
        open.pop_back();
        tags.push_back(*tag);
      }
      at = tag->end - 1;
    }
  }
  // Stays -1 for plain characters and for tags without a partner, which is what makes those print
  // as written.
  std::vector<int> effect(text.size(), -1);  // tag index starting at a position
  for (const auto& [opening, closing] : pairs) {
    effect[tags[opening].begin] = static_cast<int>(opening);
    effect[tags[closing].begin] = static_cast<int>(closing);
  }
  std::vector<StyledChar> out;
  out.reserve(text.size());
  // The base style lies at the bottom. Pairs are properly nested, so each pop removes the style
  // its own opening tag pushed and the base remains.
  std::vector<StyledChar> styles{{0, baseColor, 0, false}};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (effect[i] >= 0) {
      const Tag& tag = tags[static_cast<std::size_t>(effect[i])];
      if (tag.closing) {
        styles.pop_back();
      } else {
        StyledChar style = styles.back();
        if (tag.name == U"b") style.bold = true;
        // ReadTag admits only values that parse, so these results hold a value.
        if (tag.name == U"color") style.color = *ParseColor(tag.value);
        if (tag.name == U"size") style.size = *ParseSize(tag.value);
        styles.push_back(style);
      }
      i = tag.end - 1;
      continue;
    }
    StyledChar c = styles.back();
    c.codePoint = text[i];
    out.push_back(c);
  }
  return out;
}

}  // namespace engine
