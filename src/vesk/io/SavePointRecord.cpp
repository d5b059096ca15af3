/*
 * Reads the stored record afresh for each point, adds the point and writes the text back.
 * WithPoint only builds the text; Record stores it, unless it is empty.
 */
#include "vesk/io/SavePointRecord.h"

#include <nlohmann/json.hpp>

#include "engine/core/Console.h"
#include "engine/storage/StoredSettings.h"
#include "vesk/io/NativeManager.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

Json NewRecord() {
  Json record = Json::object();
  record["uuid"] = NativeManager::Instance()->GetUniqueIdentifier();
  return record;
}

Json StoredRecord() {
  const std::string stored = engine::StoredSettings::GetString(SavePointRecord::kStoredKey);
  if (stored.empty()) {
    return NewRecord();
  }
  // With exceptions off, broken text yields a discarded value. That is no object either, so it
  // shares the branch for other JSON kinds.
  Json record = Json::parse(stored, nullptr, false);
  if (!record.is_object()) {
    engine::Console::Warning(
        "The stored \"server_point_data\" is not a JSON object; a new "
        "record is started.");
    return NewRecord();
  }
  return record;
}

}  // namespace

std::string SavePointRecord::WithPoint(std::int32_t point) {
  Json record = StoredRecord();
  const std::string name = std::to_string(point);
  if (record.contains(name)) {
    return {};
  }
  // Point 100 becomes the member "100":1, behind the members already there.
  record[name] = 1;
  return record.dump();
}

void SavePointRecord::Record(std::int32_t point) {
  const std::string record = WithPoint(point);
  if (!record.empty()) {
    engine::StoredSettings::SetString(kStoredKey, record);
  }
}

}  // namespace vesk
