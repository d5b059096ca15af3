// The C entry points. Nothing thrown may cross them: every failure, memory
// included, becomes a NULL result.
#include "pbproc/pbproc.h"

#include <cstdlib>
#include <new>
#include <span>

#include "pbproc/CodecSettings.h"
#include "pbproc/FrameCodec.h"

namespace {

// A null pointer is accepted only with length 0, where it stands for no bytes.
bool ValidBytes(const unsigned char* bytes, uint32_t length) {
  return bytes != nullptr || length == 0;
}

}  // namespace

extern "C" {

// encoded_length is written only on success; with a NULL result it keeps its old value.
unsigned char* pbproc_encode(const unsigned char* body, uint32_t body_length,
                             int32_t* encoded_length, uint16_t message_id, uint16_t message_index) {
  if (encoded_length == nullptr || !ValidBytes(body, body_length)) {
    return nullptr;
  }
  try {
    const pbproc::FrameCodec codec(pbproc::CodecSettings::Current());
    auto frame =
        codec.Encode(std::span<const unsigned char>(body, body_length), message_id, message_index);
    if (!frame) {
      return nullptr;
    }
    *encoded_length = static_cast<int32_t>(frame->Size());
    // Release sets the size to 0, so the length has to be taken before it. From here the caller
    // owns the bytes and the frame's destructor frees null.
    return frame->Release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The three outputs are written only after the whole frame is accepted. A null frame of length 0
// passes the argument check and is then refused by Decode as shorter than a header.
unsigned char* pbproc_decode(const unsigned char* frame, uint32_t frame_length,
                             int32_t* decoded_length, uint16_t* message_id,
                             uint16_t* message_index) {
  if (decoded_length == nullptr || message_id == nullptr || message_index == nullptr ||
      !ValidBytes(frame, frame_length)) {
    return nullptr;
  }
  try {
    const pbproc::FrameCodec codec(pbproc::CodecSettings::Current());
    auto decoded = codec.Decode(std::span<const unsigned char>(frame, frame_length));
    if (!decoded) {
      return nullptr;
    }
    *decoded_length = static_cast<int32_t>(decoded->payload.Size());
    *message_id = decoded->messageId;
    *message_index = decoded->messageIndex;
    // The buffer has at least one byte even for an empty payload, so this is not NULL on success.
    return decoded->payload.Release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void pbproc_set_little_endian(int32_t flag) { pbproc::CodecSettings::SetLittleEndian(flag != 0); }

void pbproc_set_expected_flag(uint32_t flag) { pbproc::CodecSettings::SetExpectedFlag(flag); }

void pbproc_set_encode_compress(int32_t flag) { pbproc::CodecSettings::SetCompress(flag != 0); }

void pbproc_set_magic_code(uint32_t code) { pbproc::CodecSettings::SetMagicCode(code); }

// Pairs with the malloc in CodecBuffer; delete[] on these results would be undefined.
void pbproc_delete_array(unsigned char* array) { std::free(array); }

}  // extern "C"
