/*
 * Tells from a file's name alone what kind of content it is and what its asset is called; the file
 * is never opened. The suffix table is searched in order and the first match wins. Upper and lower
 * case differ, so "a.PNG" matches nothing.
 */
#include "cli/pack/ContentFile.h"

#include <array>
#include <utility>

namespace vesk::pack {
namespace {

struct Suffix {
  std::string_view text;
  ContentFile::Kind kind;
};

// Longest first, so "a.template.json" is a template and not a text.
constexpr std::array<Suffix, 15> kSuffixes = {{
    {".template.json", ContentFile::Kind::Template},
    {".sprite.json", ContentFile::Kind::Sprite},
    {".atlas.json", ContentFile::Kind::Atlas},
    {".scene.json", ContentFile::Kind::Scene},
    {".data.json", ContentFile::Kind::Data},
    {".shader", ContentFile::Kind::Shader},
    {".bytes", ContentFile::Kind::Text},
    {".json", ContentFile::Kind::Text},
    {".png", ContentFile::Kind::Image},
    {".wav", ContentFile::Kind::Audio},
    {".ogg", ContentFile::Kind::Audio},
    {".txt", ContentFile::Kind::Text},
    {".xml", ContentFile::Kind::Text},
    {".csv", ContentFile::Kind::Text},
    {".lua", ContentFile::Kind::Text},
}};

}  // namespace

std::optional<ContentFile> ContentFile::Classify(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  for (const Suffix& suffix : kSuffixes) {
    // The name must be longer than the suffix, or the asset name would be empty.
    // "hero.template.json" gives a template "hero".
    if (name.size() > suffix.text.size() && name.ends_with(suffix.text)) {
      return ContentFile{suffix.kind, name.substr(0, name.size() - suffix.text.size())};
    }
  }
  return std::nullopt;
}

// Classify does not make this test itself.
bool ContentFile::IsHidden(const std::filesystem::path& path) {
  return path.filename().string().starts_with(".");
}

}  // namespace vesk::pack
