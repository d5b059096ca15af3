/*
 * Loads the codec library on first use and routes each codec call to the library currently
 * selected. Library() returns the published pointer without locking, or takes the mutex and opens
 * the library at the configured path. SetLibraryPath only withdraws that pointer, so the next call
 * loads again. The encode and decode wrappers also copy the codec's array into a vector and
 * release it.
 */
#include "vesk/net/game/api.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "vesk/net/game/PbprocLibrary.h"

namespace vesk::pbproc {
namespace {

// The mutex guards path and loaded, while current may be read without it. A deque does not move
// its elements when it grows at the end, so pointers to earlier libraries stay valid.
struct Loader {
  std::mutex mutex;
  std::string path;
  // Every library loaded so far stays, so a call still running on another
  // thread keeps its functions.
  std::deque<PbprocLibrary> loaded;
  std::atomic<const PbprocLibrary*> current{nullptr};
};

Loader& SharedLoader() {
  static Loader* loader = new Loader();
  return *loader;
}

const PbprocLibrary& Library() {
  Loader& loader = SharedLoader();
  // The acquire pairs with the release store below, so a thread that sees the pointer also sees a
  // fully built library.
  if (const PbprocLibrary* library = loader.current.load(std::memory_order_acquire)) {
    return *library;
  }
  std::lock_guard lock(loader.mutex);
  // Another thread may have loaded the library while this one waited for the lock.
  if (const PbprocLibrary* library = loader.current.load(std::memory_order_acquire)) {
    return *library;
  }
  // If opening throws, nothing is published and the next call tries again.
  loader.loaded.push_back(PbprocLibrary::Open(loader.path));
  loader.current.store(&loader.loaded.back(), std::memory_order_release);
  return loader.loaded.back();
}

// The codec's result copied out and released by the library that made it.
std::optional<std::vector<std::uint8_t>> Copied(const PbprocLibrary& library, unsigned char* bytes,
                                                std::int32_t length) {
  // Null means the codec refused the input, while an array of length 0 gives an empty vector; a
  // negative length counts as 0.
  if (bytes == nullptr) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> copy(bytes, bytes + (length > 0 ? length : 0));
  library.pbproc_delete_array(bytes);
  return copy;
}

}  // namespace

// The caller owns the returned array and hands it to pbproc_delete_array. Each call looks up the
// current library, so the path must not change in between.
unsigned char* api::pbproc_encode(const unsigned char* body, std::uint32_t length,
                                  std::int32_t* encodedLength, std::uint16_t messageId,
                                  std::uint16_t messageIndex) {
  return Library().pbproc_encode(body, length, encodedLength, messageId, messageIndex);
}

unsigned char* api::pbproc_decode(const unsigned char* frame, std::uint32_t length,
                                  std::int32_t* decodedLength, std::uint16_t* messageId,
                                  std::uint16_t* messageIndex) {
  return Library().pbproc_decode(frame, length, decodedLength, messageId, messageIndex);
}

// This and the other setters reach only the library current at the call; a library loaded after a
// path change does not get the values from here.
void api::pbproc_set_little_endian(std::int32_t flag) { Library().pbproc_set_little_endian(flag); }

void api::pbproc_set_expected_flag(std::uint32_t flag) { Library().pbproc_set_expected_flag(flag); }

void api::pbproc_set_encode_compress(std::int32_t flag) {
  Library().pbproc_set_encode_compress(flag);
}

void api::pbproc_set_magic_code(std::uint32_t code) { Library().pbproc_set_magic_code(code); }

void api::pbproc_delete_array(unsigned char* array) { Library().pbproc_delete_array(array); }

std::optional<std::vector<std::uint8_t>> api::encode(std::span<const std::uint8_t> src,
                                                     std::uint16_t messageid,
                                                     std::uint16_t message_index) {
  // Looked up once, so the library that makes the array also frees it, even if the path changes
  // meanwhile.
  const PbprocLibrary& library = Library();
  std::int32_t length = 0;
  unsigned char* frame = library.pbproc_encode(src.data(), static_cast<std::uint32_t>(src.size()),
                                               &length, messageid, message_index);
  return Copied(library, frame, length);
}

std::optional<std::vector<std::uint8_t>> api::decode(std::span<const std::uint8_t> message,
                                                     std::uint16_t& messageid,
                                                     std::uint16_t& message_index) {
  const PbprocLibrary& library = Library();
  std::int32_t length = 0;
  unsigned char* body =
      library.pbproc_decode(message.data(), static_cast<std::uint32_t>(message.size()), &length,
                            &messageid, &message_index);
  return Copied(library, body, length);
}

void api::SetLibraryPath(const std::string& path) {
  Loader& loader = SharedLoader();
  // Without the lock, a load already under way with the old path could publish its library after
  // the reset below.
  std::lock_guard lock(loader.mutex);
  loader.path = path;
  loader.current.store(nullptr, std::memory_order_release);
}

std::string api::LibraryPath() {
  Loader& loader = SharedLoader();
  std::lock_guard lock(loader.mutex);
  return loader.path;
}

// Gives the path of the library actually loaded, whereas LibraryPath returns only the setting,
// which may be empty.
std::string api::LoadedFrom() { return Library().Path(); }

}  // namespace vesk::pbproc
