#pragma once

#include <string>

namespace engine {

// Settings that hold for every web request and HTTP client of the process.
// Thread-safe; a transfer reads them when it starts.
class WebSettings {
 public:
  // A PEM file of the certificate authorities to trust instead of the
  // system's; "" (the default) for the system's.
  static void SetCertificateAuthorities(std::string pemFile);
  static std::string CertificateAuthorities();
};

}  // namespace engine
