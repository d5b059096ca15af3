/*
 * Renders one Release record as text, the version file through the shared VersionFile class and
 * the site description through pugixml. Neither method touches the disk. Both carry the same asset
 * checksum, so the record has to be complete before either is called.
 */
#include "cli/pack/ReleaseTexts.h"

#include <pugixml.hpp>
#include <sstream>

#include "vesk/startup/flow/VersionFile.h"

namespace vesk::pack {

std::string ReleaseTexts::VersionFile(const Release& release) {
  // The vesk:: qualifier is needed, since the plain name would find this method instead of the
  // class.
  return vesk::VersionFile::Write(release.apkVersion, release.assetVersion, release.assetChecksum);
}

std::string ReleaseTexts::SiteDescription(const Release& release) {
  pugi::xml_document document;
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node resource = document.append_child("site").append_child("resource");
  auto add = [&resource](const char* name, const std::string& value) {
    // pugixml escapes the text on saving, so an address containing "&" still gives well-formed
    // XML.
    resource.append_child(name).text().set(value.c_str());
  };
  add("AssetRoot", release.assetRoot);
  add("assetVersion", release.assetVersion);
  add("assetChecksum", release.assetChecksum);
  add("apkVersion", release.apkVersion);
  add("min_serverid", release.minServerId);
  add("max_serverid", release.maxServerId);
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace vesk::pack
