/*
 * Turns the text index of a bundle into a BundleIndex and back. Parse walks the text line by line,
 * splits each line after the header at its tabs and accepts only the kinds and field counts it
 * knows. Format first checks each name for characters that would break this layout, so Parse can
 * read back what Format writes.
 */
#include "engine/assets/BundleIndex.h"

#include <stdexcept>

namespace engine {
namespace {

constexpr std::string_view kHeader = "vesk-zpk 1";

// Empty fields are kept: "variant", a tab and nothing more gives two fields, the second empty.
// There is at least one field even for an empty line, so Parse may read fields[0] unchecked.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    auto tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

void CheckWritable(std::string_view what, std::string_view name, bool mayBeEmpty) {
  if ((!mayBeEmpty && name.empty()) || name.find_first_of("\t\r\n") != std::string_view::npos) {
    throw std::invalid_argument("The " + std::string(what) + " '" + std::string(name) +
                                "' cannot be stored in a bundle index");
  }
}

[[noreturn]] void Malformed(std::size_t lineNumber, std::string_view reason) {
  throw std::runtime_error("bundle index line " + std::to_string(lineNumber) + ": " +
                           std::string(reason));
}

}  // namespace

std::string BundleIndex::EntryName(std::string_view type, std::string_view name) {
  return std::string(type) + "/" + std::string(name);
}

BundleIndex BundleIndex::Parse(std::string_view text) {
  BundleIndex index;
  std::size_t lineNumber = 0;
  bool named = false;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final line break leaves no text behind and so adds no empty line. An empty line anywhere
    // else is refused as malformed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (lineNumber == 1) {
      if (line != kHeader) Malformed(lineNumber, "not a bundle index");
      continue;
    }
    auto fields = SplitFields(line);
    const std::string_view kind = fields[0];
    // A second bundle line falls through to the error, whereas a repeated variant line replaces
    // the earlier value.
    if (kind == "bundle" && fields.size() == 2 && !fields[1].empty() && !named) {
      index.name = fields[1];
      named = true;
    } else if (kind == "variant" && fields.size() == 2) {
      index.variant = fields[1];
    } else if (kind == "dependency" && fields.size() == 2 && !fields[1].empty()) {
      index.dependencies.emplace_back(fields[1]);
    } else if (kind == "asset" && fields.size() == 3 && !fields[1].empty() && !fields[2].empty()) {
      index.assets.push_back({std::string(fields[1]), std::string(fields[2])});
    } else {
      Malformed(lineNumber, "unexpected '" + std::string(line) + "'");
    }
  }
  // Empty text never enters the loop, so its missing header is reported here.
  if (lineNumber == 0) Malformed(1, "not a bundle index");
  if (!named) throw std::runtime_error("bundle index: no bundle name");
  return index;
}

std::string BundleIndex::Format() const {
  CheckWritable("bundle name", name, false);
  CheckWritable("variant", variant, true);
  std::string text(kHeader);
  text += "\nbundle\t" + name + "\n";
  // Left out when empty; Parse then leaves the variant empty too.
  if (!variant.empty()) text += "variant\t" + variant + "\n";
  for (const std::string& dependency : dependencies) {
    CheckWritable("dependency", dependency, false);
    text += "dependency\t" + dependency + "\n";
  }
  for (const Asset& asset : assets) {
    CheckWritable("asset type", asset.type, false);
    CheckWritable("asset name", asset.name, false);
    text += "asset\t" + asset.type + "\t" + asset.name + "\n";
  }
  return text;
}

}  // namespace engine
