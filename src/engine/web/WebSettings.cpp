/*
 * Holds the process-wide settings in one object guarded by a mutex, created on first use.
 */
#include "engine/web/WebSettings.h"

#include <mutex>

namespace engine {

namespace {

struct Settings {
  std::mutex mutex;
  std::string certificateAuthorities;
};

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

void WebSettings::SetCertificateAuthorities(std::string pemFile) {
  auto& settings = Current();
  std::lock_guard lock(settings.mutex);
  settings.certificateAuthorities = std::move(pemFile);
}

std::string WebSettings::CertificateAuthorities() {
  auto& settings = Current();
  std::lock_guard lock(settings.mutex);
  // The caller's copy is made before the lock is released, so a concurrent set cannot change it
  // midway.
  return settings.certificateAuthorities;
}

}  // namespace engine
