#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;

// A value crossing the Java bridge: nothing (void or null), a primitive, a
// string or an object handle.
using JavaValue = std::variant<std::monostate, bool, int, long long, float, double, std::string,
                               std::shared_ptr<JavaObject>>;

// A static or instance method of the host, called with its arguments.
using JavaMethod = std::function<JavaValue(const std::vector<JavaValue>&)>;

// A Java-side failure, e.g. "java.lang.ClassNotFoundException: <name>".
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
