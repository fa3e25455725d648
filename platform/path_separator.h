#ifndef QUILLET_PLATFORM_PATH_SEPARATOR_H
#define QUILLET_PLATFORM_PATH_SEPARATOR_H

namespace quillet::platform {

// The character that separates a folder from the name inside it in the system's paths.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace quillet::platform

#endif
