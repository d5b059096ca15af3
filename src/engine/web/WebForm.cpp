#include "engine/web/WebForm.h"

#include <cctype>

namespace engine {

void WebForm::AddField(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::Encoded() const {
  std::string encoded;
  for (const auto& [name, value] : fields_) {
    if (!encoded.empty()) {
      encoded += '&';
    }
    encoded += Escape(name) + "=" + Escape(value);
  }
  return encoded;
}

std::string WebForm::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

}  // namespace engine
