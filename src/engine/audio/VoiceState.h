#pragma once

namespace engine {

enum class VoiceState {
  Gone,  // never started, stopped, or played to its end
  Playing,
  Paused,          // paused on its own
  ListenerPaused,  // held while the listener is paused
};

}  // namespace engine
