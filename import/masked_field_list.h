#ifndef QUILLET_IMPORT_MASKED_FIELD_LIST_H
#define QUILLET_IMPORT_MASKED_FIELD_LIST_H

#include <cstddef>
#include <span>

namespace quillet::import {

// A record's field list taken from the first kFieldListReach bytes of the reader's buffer with
// AVX-512 (VBMI2's compress), for the whole reading of DatabaseFile: false from
// runsMaskedFieldList where the processor (or a target other than x86-64) lacks it, and then
// takeMaskedFieldList must not be called.
inline constexpr std::size_t kFieldListReach = 256;
// The bytes of the buffer the taking reads: the reach and 16 after it.
inline constexpr std::size_t kFieldListReadable = kFieldListReach + 16;
// The room the texts are written to: whole 64-byte stores, the last one from the reach's end.
inline constexpr std::size_t kFieldListRoom = kFieldListReach + 64;

struct MaskedFieldList {
  bool whole = false;     // the list ends within the reach; else nothing below counts
  std::size_t used = 0;   // the bytes it takes, the index byte that ends it included
  std::size_t count = 0;  // the fields, each a text and its NUL in the texts written
  bool ascii = false;     // every byte of the texts is below 0x80
};

bool runsMaskedFieldList();

// Takes the fields 0, 1, ... (at most most of them) from bytes (at least kFieldListReadable),
// starting at field 0's index byte, as DatabaseFile's reading does: each text with its NUL one
// after another into texts (kFieldListRoom bytes), ends[i] where text i's NUL stands.
MaskedFieldList takeMaskedFieldList(std::span<const char> bytes, std::size_t most, char* texts,
                                    std::size_t* ends);

}  // namespace quillet::import

#endif
