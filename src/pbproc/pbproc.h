#ifndef PBPROC_H
#define PBPROC_H

/* The message codec of the game-server connection: turns a message body with
   its id and index into one frame and back. docs/FRAME_FORMAT.md describes the
   frame byte by byte. Every function is safe to call from any thread; the
   settings apply to the frames encoded or decoded after the call returns. */

#include <stdint.h>

#if defined(__GNUC__)
#define PBPROC_EXPORT __attribute__((visibility("default")))
#else
#define PBPROC_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The whole frame for `body`, or NULL when the body does not fit a frame or an
   argument is missing. The caller owns the result: release it with
   pbproc_delete_array. */
PBPROC_EXPORT unsigned char* pbproc_encode(const unsigned char* body, uint32_t body_length,
                                           int32_t* encoded_length, uint16_t message_id,
                                           uint16_t message_index);

/* The body of one whole frame with its id and index, or NULL when the bytes are
   not one frame of the configured kind. An empty body gives a non-NULL result
   with a length of 0. The caller owns the result: release it with
   pbproc_delete_array. */
PBPROC_EXPORT unsigned char* pbproc_decode(const unsigned char* frame, uint32_t frame_length,
                                           int32_t* decoded_length, uint16_t* message_id,
                                           uint16_t* message_index);

/* Non-zero (the default): id, index and magic code little-endian; zero: big-endian. */
PBPROC_EXPORT void pbproc_set_little_endian(int32_t flag);

/* The frame flag (0 to 127, higher bits ignored; 0 by default) that encoded
   frames carry and that decoded frames must carry. */
PBPROC_EXPORT void pbproc_set_expected_flag(uint32_t flag);

/* Non-zero: encoded bodies are zlib-compressed when that makes them smaller.
   Off by default. Decoding handles both kinds whatever this says. */
PBPROC_EXPORT void pbproc_set_encode_compress(int32_t flag);

/* Non-zero: every body starts with these four bytes, and decoding refuses
   bodies that do not. 0 (the default): no magic code. */
PBPROC_EXPORT void pbproc_set_magic_code(uint32_t code);

/* Releases a result of pbproc_encode or pbproc_decode; NULL is ignored. */
PBPROC_EXPORT void pbproc_delete_array(unsigned char* array);

#ifdef __cplusplus
}
#endif

#endif
