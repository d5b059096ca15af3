/*
 * Turns the text of a touch track into timed input events, stopping with an error at the first bad
 * line. Load reads a file and passes its text to Parse, which walks the lines, while a LineReader
 * made for each meaningful line converts its words and builds the error messages. Parse keeps what
 * spans lines: the last time and the set of fingers down. An accepted track therefore follows the
 * same finger order that InputQueue::Push demands.
 */
#include "engine/input/TouchTrack.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/FileIo.h"
#include "engine/core/TextTools.h"
#include "engine/input/TouchTrackError.h"

namespace engine {
namespace {

// The transparent comparator std::less<> lets find take a string_view without building a string.
// Names match exactly, so "Escape" is unknown.
const std::map<std::string, KeyCode, std::less<>>& KeyNames() {
  static const std::map<std::string, KeyCode, std::less<>> names = {
      {"escape", KeyCode::Escape},  {"return", KeyCode::Return},
      {"space", KeyCode::Space},    {"backspace", KeyCode::Backspace},
      {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
      {"up", KeyCode::UpArrow},     {"down", KeyCode::DownArrow},
  };
  return names;
}

const std::map<std::string, InputEvent::Kind, std::less<>>& TouchActions() {
  static const std::map<std::string, InputEvent::Kind, std::less<>> actions = {
      {"down", InputEvent::Kind::TouchDown},
      {"move", InputEvent::Kind::TouchMove},
      {"up", InputEvent::Kind::TouchUp},
      {"cancel", InputEvent::Kind::TouchCancel},
  };
  return actions;
}

// Runs of spaces and tabs count as one separator, so columns may be aligned freely. The words are
// views into the line and are valid only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Reads one line into an entry; the finger bookkeeping is the caller's.
class LineReader {
 public:
  LineReader(std::string_view name, int line) : name_(name), line_(line) {}

  // Being noreturn, it lets callers use a value right after the check that calls it, such as a
  // looked-up iterator.
  [[noreturn]] void Fail(const std::string& what) const {
    throw TouchTrackError(std::string(name_) + ":" + std::to_string(line_) + ": " + what);
  }

  double Number(std::string_view word, const char* what) const {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed, so "12px" fails. from_chars also accepts "inf" and "nan",
    // which the isfinite test turns away.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
      Fail(std::string(what) + " '" + std::string(word) + "' is not a number");
    }
    return value;
  }

  int FingerId(std::string_view word) const {
    int value = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // A number too large for int is reported through error, so it fails like any other bad id.
    if (error != std::errc() || end != word.data() + word.size() || value < 0) {
      Fail("finger id '" + std::string(word) + "' is not a whole number of 0 or more");
    }
    return value;
  }

  // Needs at least two words, which Parse checks beforehand. The time in words[0] is left to
  // Parse.
  InputEvent Event(const std::vector<std::string_view>& words) const {
    const std::string_view action = words[1];
    if (action == "key") {
      // The counts include the time: "1.0 key escape down" has four words, "0.05 move 0 560 960"
      // has five.
      if (words.size() != 4) Fail("a key line is: time key NAME down|up");
      auto key = KeyNames().find(words[2]);
      if (key == KeyNames().end()) Fail("unknown key '" + std::string(words[2]) + "'");
      if (words[3] != "down" && words[3] != "up") {
        Fail("a key goes 'down' or 'up', not '" + std::string(words[3]) + "'");
      }
      InputEvent event;
      event.kind = words[3] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      event.key = key->second;
      return event;
    }
    auto kind = TouchActions().find(action);
    if (kind == TouchActions().end()) {
      Fail("unknown action '" + std::string(action) + "' (down, move, up, cancel or key)");
    }
    if (words.size() != 5) Fail("a touch line is: time " + std::string(action) + " FINGER X Y");
    InputEvent event;
    event.kind = kind->second;
    event.fingerId = FingerId(words[2]);
    event.position = {static_cast<float>(Number(words[3], "x")),
                      static_cast<float>(Number(words[4], "y"))};
    return event;
  }

 private:
  std::string_view name_;
  int line_;
};

const char* Verb(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::TouchMove:
      return "moves";
    case InputEvent::Kind::TouchUp:
      return "ends";
    default:
      return "is cancelled";
  }
}

}  // namespace

TouchTrack TouchTrack::Parse(std::string_view text, std::string_view name) {
  TouchTrack track;
  std::set<int> down;
  double lastTime = 0;
  int number = 0;
  std::size_t start = 0;
  // With <= a last line without a newline is read, and a text ending in a newline yields one more
  // empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Trimming also removes the CR of a CRLF line end and any indentation before a '#'.
    std::string_view line = TextTools::Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so numbers in errors and entries match
    // the file, starting at 1.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const LineReader reader(name, number);
    const auto words = Words(line);
    if (words.size() < 2) reader.Fail("a line is: time action ...");
    const double time = reader.Number(words[0], "time");
    if (time < 0) reader.Fail("time " + std::string(words[0]) + " is before the start");
    // Equal times are allowed, so several fingers can act at the same moment; entries keep their
    // line order.
    if (time < lastTime) reader.Fail("time " + std::string(words[0]) + " goes back");
    const InputEvent event = reader.Event(words);
    if (event.kind == InputEvent::Kind::TouchDown) {
      // insert reports false when the id is already in the set, so the check and the update are
      // one step.
      if (!down.insert(event.fingerId).second) {
        reader.Fail("touch " + std::to_string(event.fingerId) + " begins while it is down");
      }
    } else if (event.kind != InputEvent::Kind::KeyDown && event.kind != InputEvent::Kind::KeyUp) {
      if (!down.contains(event.fingerId)) {
        reader.Fail("touch " + std::to_string(event.fingerId) + " " + Verb(event.kind) +
                    " but never began");
      }
      // After a lift or cancel the id may begin again later in the track. A finger still down at
      // the end of the text is accepted.
      if (event.kind != InputEvent::Kind::TouchMove) down.erase(event.fingerId);
    }
    lastTime = time;
    track.entries_.push_back({time, event, number});
  }
  return track;
}

TouchTrack TouchTrack::Load(const std::filesystem::path& file) {
  auto text = FileIo::ReadText(file);
  if (!text) throw TouchTrackError("cannot read the touch track " + file.string());
  // Entries hold no views into the text, so the track stays valid after the text read here is
  // gone.
  return Parse(*text, file.filename().string());
}

}  // namespace engine
