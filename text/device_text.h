#ifndef QUILLET_TEXT_DEVICE_TEXT_H
#define QUILLET_TEXT_DEVICE_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace quillet::text {

// A database text, in the device's set, as UTF-8: bytes that are no character of that set
// come out as "\xNN" escapes, counted in bad. ASCII passes as it is.
std::string deviceToUtf8(std::string_view bytes, const platform::CharacterSet& device,
                         std::size_t& bad);

// The same with the device's decoder held open by the caller, for text after text.
std::string deviceToUtf8(std::string_view bytes, platform::Utf8Decoder& decoder,
                         const platform::CharacterSet& device, std::size_t& bad);

}  // namespace quillet::text

#endif
