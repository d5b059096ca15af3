/*
 * Mirrors the stored switch in an atomic; IsOn goes to stored settings only while that holds the
 * not-read mark.
 */
#include "vesk/startup/DebugMode.h"

#include <atomic>

#include "engine/storage/StoredSettings.h"

namespace vesk {
namespace {

constexpr int kNotRead = -1;

std::atomic<int> storedDebug{kNotRead};

}  // namespace

bool DebugMode::IsOn() {
  int debug = storedDebug.load();
  if (debug == kNotRead) {
    debug = engine::StoredSettings::GetInt(StoredKey, 0);
    storedDebug.store(debug);
  }
  // Only 1 counts as on; a stored 2, say, reads as off.
  return debug == 1;
}

void DebugMode::Set(bool on) {
  engine::StoredSettings::SetInt(StoredKey, on ? 1 : 0);
  storedDebug.store(on ? 1 : 0);
}

std::string DebugMode::PlatformFolder() {
  return IsOn() ? "debug/" + std::string(Platform) : std::string(Platform);
}

void DebugMode::ResetCache() { storedDebug.store(kNotRead); }

}  // namespace vesk
