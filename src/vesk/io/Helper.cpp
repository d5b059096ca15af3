/*
 * Expands the arguments into the format text through the engine formatter and passes the finished
 * line to the console as a message, a warning or an error.
 */
#include "vesk/io/Helper.h"

namespace vesk {

void Helper::LogFormat(std::string_view format, const std::vector<engine::FormatArg>& args) {
  engine::Console::Message(engine::Formatter::Format(format, args));
}

void Helper::LogWarningFormat(std::string_view format, const std::vector<engine::FormatArg>& args) {
  engine::Console::Warning(engine::Formatter::Format(format, args));
}

void Helper::LogErrorFormat(std::string_view format, const std::vector<engine::FormatArg>& args) {
  engine::Console::Error(engine::Formatter::Format(format, args));
}

}  // namespace vesk
