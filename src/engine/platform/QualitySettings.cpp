/*
 * Holds the chosen level and the texture limit in one static object created on first use. The
 * setters check their argument before storing it, so a refused value leaves the earlier one in
 * place.
 */
#include "engine/platform/QualitySettings.h"

#include <stdexcept>

namespace engine {
namespace {

struct QualityState {
  int level;
  int textureLimit = 0;
};

// The range follows the name list: six names give levels 0 to 5, and adding a name also raises the
// starting level.
int HighestLevel() { return static_cast<int>(QualitySettings::Names().size()) - 1; }

QualityState& State() {
  static QualityState state{HighestLevel()};
  return state;
}

}  // namespace

const std::vector<std::string>& QualitySettings::Names() {
  static const std::vector<std::string> names{"Very Low", "Low",       "Medium",
                                              "High",     "Very High", "Ultra"};
  return names;
}

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int level) {
  if (level < 0 || level > HighestLevel()) {
    throw std::out_of_range("Quality level " + std::to_string(level) + " is not between 0 and " +
                            std::to_string(HighestLevel()) + ".");
  }
  State().level = level;
}

int QualitySettings::MasterTextureLimit() { return State().textureLimit; }

void QualitySettings::SetMasterTextureLimit(int limit) {
  if (limit < 0) {
    throw std::out_of_range("Texture limit " + std::to_string(limit) + " is negative.");
  }
  State().textureLimit = limit;
}

// Building a new state also returns textureLimit to its default of 0.
void QualitySettings::Reset() { State() = QualityState{HighestLevel()}; }

}  // namespace engine
