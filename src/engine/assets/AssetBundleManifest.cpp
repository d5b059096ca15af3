/*
 * Holds the dependency graph of a set of bundles and answers queries on it by bundle name. The
 * constructor indexes the names and then checks the graph, so a finished manifest has unique
 * names, no unlisted dependency and no cycle, which the recursive dependency walk relies on.
 * bundles_ and byName_ do not change afterwards, so the stored indexes and the pointers from Find
 * stay valid. FromFields reads the JSON form and ToJson writes it; queries for an unlisted bundle
 * give an empty result instead of failing.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/DataFields.h"

namespace engine {

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Bundle> bundles)
    : Object(std::move(name)), bundles_(std::move(bundles)) {
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    if (!byName_.emplace(bundles_[i].name, i).second) {
      throw std::runtime_error("the bundle '" + bundles_[i].name + "' is listed twice");
    }
  }
  // Needs the complete index, since a bundle may depend on one listed after it.
  Check();
}

std::unique_ptr<AssetBundleManifest> AssetBundleManifest::FromFields(std::string name,
                                                                     const DataFields& fields) {
  DataFields list = fields.Get("bundles");
  if (!list.IsArray()) list.Fail("must be a list of bundles");
  std::vector<Bundle> bundles;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    DataFields item = list.At(i);
    if (!item.IsObject()) item.Fail("must be a bundle {\"name\": …}");
    Bundle bundle{item.Get("name").AsText(), item.GetText("variant"), item.GetText("hash"), {}};
    if (item.Has("dependencies")) bundle.dependencies = item.Get("dependencies").AsTexts();
    bundles.push_back(std::move(bundle));
  }
  return std::make_unique<AssetBundleManifest>(std::move(name), std::move(bundles));
}

// Depth-first walk with the bundles on the current path marked.
void AssetBundleManifest::Check() const {
  // OnPath marks the bundle being visited and those that led to it, Done one whose dependencies
  // are all walked. Meeting a Done bundle again is no cycle: when a lists b and c, and both list
  // d, d is Done by the time c reaches it.
  enum class Mark { None, OnPath, Done };
  std::vector<Mark> marks(bundles_.size(), Mark::None);
  std::vector<std::string> path;
  auto visit = [&](auto&& self, std::size_t at) -> void {
    marks[at] = Mark::OnPath;
    path.push_back(bundles_[at].name);
    for (const std::string& dependency : bundles_[at].dependencies) {
      auto found = byName_.find(dependency);
      if (found == byName_.end()) {
        throw std::runtime_error("the bundle '" + bundles_[at].name + "' depends on '" +
                                 dependency + "', which is not listed");
      }
      if (marks[found->second] == Mark::OnPath) {
        // When a depends on b, b on c and c on b, the path is a, b, c. The search starts at b, so
        // the message reads "b -> c -> b" and leaves out a, which merely leads into the cycle.
        std::string cycle;
        auto start = std::find(path.begin(), path.end(), dependency);
        for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
        throw std::runtime_error("the bundles depend on each other in a cycle: " + cycle +
                                 dependency);
      }
      if (marks[found->second] == Mark::None) self(self, found->second);
    }
    path.pop_back();
    marks[at] = Mark::Done;
  };
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    if (marks[i] == Mark::None) visit(visit, i);
  }
}

const AssetBundleManifest::Bundle* AssetBundleManifest::Find(std::string_view bundle) const {
  auto found = byName_.find(bundle);
  return found == byName_.end() ? nullptr : &bundles_[found->second];
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const Bundle& bundle : bundles_) names.push_back(bundle.name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
  std::vector<std::string> names;
  for (const Bundle& bundle : bundles_) {
    if (!bundle.variant.empty()) names.push_back(bundle.name);
  }
  return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
  const Bundle* found = Find(bundle);
  return found ? found->dependencies : std::vector<std::string>();
}

void AssetBundleManifest::CollectDependencies(const Bundle& bundle,
                                              std::vector<std::string>& found) const {
  for (const std::string& dependency : bundle.dependencies) {
    // Skipping a bundle already found skips its dependencies too, as they were added on the first
    // visit. When a lists b and c, and b lists c, the result for a is b, c.
    if (std::find(found.begin(), found.end(), dependency) != found.end()) continue;
    found.push_back(dependency);
    // Find cannot give null here, because Check refused unlisted dependencies.
    CollectDependencies(*Find(dependency), found);
  }
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  std::vector<std::string> found;
  if (const Bundle* start = Find(bundle)) CollectDependencies(*start, found);
  return found;
}

std::string AssetBundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  const Bundle* found = Find(bundle);
  return found ? found->hash : std::string();
}

std::string AssetBundleManifest::ToJson() const {
  // ordered_json keeps the keys in the order written below, where plain json would sort them by
  // name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Bundle& bundle : bundles_) {
    list.push_back({{"name", bundle.name},
                    {"variant", bundle.variant},
                    {"hash", bundle.hash},
                    {"dependencies", bundle.dependencies}});
  }
  return nlohmann::ordered_json{{"bundles", list}}.dump(1, '\t') + "\n";
}

}  // namespace engine
