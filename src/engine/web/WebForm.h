#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The fields of a form POST, sent url-encoded in the order they were added.
class WebForm {
 public:
  void AddField(std::string name, std::string value);
  // "name=value&..." with both sides percent-encoded (a space as "%20").
  std::string Encoded() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
