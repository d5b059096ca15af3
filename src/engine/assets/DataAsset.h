#pragma once

#include <string>

#include "engine/assets/DataFields.h"
#include "engine/scene/Object.h"

namespace engine {

// A serialised data object: named fields read from a JSON object, such as
// the key and initialisation vector of the script cipher.
class DataAsset final : public Object {
 public:
  DataAsset(std::string name, DataFields fields)
      : Object(std::move(name)), fields_(std::move(fields)) {}

  const DataFields& Fields() const { return fields_; }

 private:
  DataFields fields_;
};

}  // namespace engine
