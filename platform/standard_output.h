#ifndef QUILLET_PLATFORM_STANDARD_OUTPUT_H
#define QUILLET_PLATFORM_STANDARD_OUTPUT_H

namespace quillet::platform {

// Makes the standard output pass every byte through unchanged, so that a program writing exact
// bytes (a carriage return, line feed pair; a lone line feed inside a text) gets exactly those.
// Windows' runtime would otherwise turn each line feed into a carriage return and a line feed.
// Call it before anything is written. False when the system refuses.
bool useBinaryStandardOutput();

}  // namespace quillet::platform

#endif
