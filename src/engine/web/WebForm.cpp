#include "engine/web/WebForm.h"

#include "engine/core/Text.h"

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
    encoded += Text::PercentEncode(name, Text::PercentStyle::Unreserved) + "=" +
               Text::PercentEncode(value, Text::PercentStyle::Unreserved);
  }
  return encoded;
}

}  // namespace engine
