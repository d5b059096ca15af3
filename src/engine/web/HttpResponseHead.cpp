/*
 * Looks up a header by scanning the whole list.
 */
#include "engine/web/HttpResponseHead.h"

#include "engine/core/TextTools.h"

namespace engine {

std::string HttpResponseHead::Header(std::string_view name) const {
  auto wanted = TextTools::ToLower(name);
  std::string value;
  bool found = false;
  for (const auto& [fieldName, fieldValue] : headers) {
    if (fieldName == wanted) {
      // The flag, not the text so far, decides the separator: values "" and "a" give ", a".
      value += (found ? ", " : "") + fieldValue;
      found = true;
    }
  }
  return value;
}

}  // namespace engine
