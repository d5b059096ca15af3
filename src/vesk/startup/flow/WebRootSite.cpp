/*
 * Turns the XML site description into optional texts and hands the ones GameConfig needs over to
 * it. Parse walks the grandchildren of the root element, asks Slot which member belongs to each
 * name and fills it through InnerText. Values stay text until ApplyTo, so a malformed server id
 * passes Parse and shows up there as a warning.
 */
#include "vesk/startup/flow/WebRootSite.h"

#include <charconv>
#include <pugixml.hpp>

#include "engine/core/Console.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

// Works depth first, so the text 1, a nested element holding 2 and the text 3 give "123".
std::string InnerText(const pugi::xml_node& element) {
  std::string text;
  for (const pugi::xml_node& node : element.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      text += node.value();
    } else if (node.type() == pugi::node_element) {
      text += InnerText(node);
    }
  }
  return text;
}

// Null for an unknown name, which makes Parse skip the element; otherwise a pointer into `site`,
// valid as long as that object stays in place.
std::optional<std::string>* Slot(WebRootSite& site, std::string_view name) {
  if (name == "AssetRoot") return &site.assetRoot;
  if (name == "assetVersion") return &site.assetVersion;
  if (name == "assetChecksum") return &site.assetChecksum;
  if (name == "apkVersion") return &site.apkVersion;
  if (name == "min_serverid") return &site.minServerId;
  if (name == "max_serverid") return &site.maxServerId;
  return nullptr;
}

void ApplyServerId(const std::optional<std::string>& value, std::string_view tag,
                   std::int32_t current, void (GameConfig::*set)(std::int32_t),
                   GameConfig& config) {
  if (!value) return;
  std::int32_t number = 0;
  const char* end = value->data() + value->size();
  const auto [rest, error] = std::from_chars(value->data(), end, number);
  // from_chars stops at the first character that does not fit: "12a" leaves `rest` before `end`
  // and is refused, as is a number beyond 32 bits.
  if (value->empty() || error != std::errc{} || rest != end) {
    engine::Console::Warning("site description: " + std::string(tag) +
                             " is not a whole number, keeping " + std::to_string(current));
    return;
  }
  (config.*set)(number);
}

}  // namespace

std::optional<WebRootSite> WebRootSite::Parse(std::string_view xml, std::string* error) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
  if (!result || !document.document_element()) {
    if (error != nullptr) {
      *error = result ? "no root element" : result.description();
    }
    return std::nullopt;
  }
  WebRootSite site;
  for (const pugi::xml_node& group : document.document_element().children()) {
    for (const pugi::xml_node& value : group.children()) {
      if (value.type() != pugi::node_element) continue;
      // An empty element still sets its slot, to empty text, unlike an absent one.
      if (auto* slot = Slot(site, value.name())) *slot = InnerText(value);
    }
  }
  return site;
}

void WebRootSite::ApplyTo(GameConfig& config) const {
  if (assetRoot) config.setAssetDomain(*assetRoot);
  ApplyServerId(minServerId, "min_serverid", config.MinServerId(), &GameConfig::setMinServerId,
                config);
  ApplyServerId(maxServerId, "max_serverid", config.MaxServerId(), &GameConfig::setMaxServerId,
                config);
}

}  // namespace vesk
