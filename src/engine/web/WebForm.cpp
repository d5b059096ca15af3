/*
 * Collects name and value pairs and joins them into one form body.
 */
#include "engine/web/WebForm.h"

#include "engine/core/TextTools.h"

namespace engine {

void WebForm::AddField(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::Encoded() const {
  std::string encoded;
  for (const auto& [name, value] : fields_) {
    // Each pair adds at least "=", so the text is empty only before the first: a=1 and an empty b
    // give "a=1&b=".
    if (!encoded.empty()) {
      encoded += '&';
    }
    encoded += TextTools::PercentEncode(name, TextTools::PercentStyle::Unreserved) + "=" +
               TextTools::PercentEncode(value, TextTools::PercentStyle::Unreserved);
  }
  return encoded;
}

}  // namespace engine
