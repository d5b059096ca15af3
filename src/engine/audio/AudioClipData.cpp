/*
 * Holds decoded audio in one table for the whole process, keyed by the address of the clip's
 * handle. Load answers from the table when Find accepts the entry; otherwise it decodes, clears
 * out entries of gone clips and stores the result.
 */
#include "engine/audio/AudioClipData.h"

#include <unordered_map>

#include "engine/audio/AudioClipDecoder.h"

namespace engine {
namespace {

struct Entry {
  std::weak_ptr<ObjectHandle> clip;  // tells a reused address from the clip that was decoded
  std::shared_ptr<const DecodedAudio> audio;
};

using Cache = std::unordered_map<const ObjectHandle*, Entry>;

Cache& TheCache() {
  static Cache* cache = new Cache();
  return *cache;
}

// Entries of destroyed clips go when the next clip is decoded.
void DropGoneClips(Cache& cache) {
  std::erase_if(cache, [](const auto& item) {
    auto clip = item.second.clip.lock();
    return !clip || clip->object == nullptr;
  });
}

const Entry* Find(const AudioClip& clip) {
  Cache& cache = TheCache();
  auto found = cache.find(clip.Handle().get());
  // A new handle can sit at the address of a freed one, so the weak pointer must still lead to
  // this very handle.
  if (found == cache.end() || found->second.clip.lock() != clip.Handle()) return nullptr;
  return &found->second;
}

}  // namespace

std::shared_ptr<const DecodedAudio> AudioClipData::Load(const AudioClip& clip) {
  if (const Entry* entry = Find(clip)) return entry->audio;
  // Decoding comes before any change to the table, so a throw leaves no entry behind.
  auto audio = std::make_shared<const DecodedAudio>(AudioClipDecoder::Decode(clip));
  Cache& cache = TheCache();
  DropGoneClips(cache);
  cache[clip.Handle().get()] = Entry{clip.Handle(), audio};
  return audio;
}

bool AudioClipData::IsLoaded(const AudioClip& clip) { return Find(clip) != nullptr; }

void AudioClipData::Unload(const AudioClip& clip) { TheCache().erase(clip.Handle().get()); }

double AudioClipData::Length(const AudioClip& clip) { return Load(clip)->LengthSeconds(); }

void AudioClipData::Reset() { TheCache().clear(); }

}  // namespace engine
