#include "platform/library_file.h"

#include <windows.h>

#include <optional>
#include <string>

namespace quillet::platform {
namespace {

std::optional<std::wstring> wideOf(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
  return wide;
}

// The text in the ANSI code page when each of its characters has a character of its own there:
// no substitute and no look-alike ("best fit"), so that the system reads back the same name.
std::optional<std::string> ansiOf(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const UINT page = GetACP();
  // A UTF-8 code page holds every character, and its conversion takes neither flag nor question.
  const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL substituted = FALSE;
  BOOL* askSubstituted = page == CP_UTF8 ? nullptr : &substituted;
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(page, flags, wide.data(), length, nullptr, 0, nullptr, askSubstituted);
  if (size == 0 || substituted) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(page, flags, wide.data(), length, out.data(), size, nullptr, askSubstituted);
  return out;
}

// An existing file or folder: its own name, else its short name.
LibraryFile existing(const std::wstring& path) {
  if (std::optional<std::string> ansi = ansiOf(path)) return {FileNameFit::kFits, *ansi};
  std::wstring shortPath(MAX_PATH, L'\0');
  DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), MAX_PATH);
  if (length >= MAX_PATH) {
    shortPath.resize(length);
    length = GetShortPathNameW(path.c_str(), shortPath.data(), length);
  }
  if (length == 0 || length >= shortPath.size()) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_NAME:
      case ERROR_BAD_NETPATH:
        return {FileNameFit::kMissing, {}};
      default:
        return {FileNameFit::kOutsideCodePage, {}};
    }
  }
  shortPath.resize(length);
  // Without short names on the volume the answer is the long name again.
  if (std::optional<std::string> ansi = ansiOf(shortPath)) return {FileNameFit::kFits, *ansi};
  return {FileNameFit::kOutsideCodePage, {}};
}

}  // namespace

LibraryFile libraryFile(std::string_view utf8Path, FileUse use) {
  const std::optional<std::wstring> path = wideOf(utf8Path);
  if (!path) return {FileNameFit::kOutsideCodePage, {}};
  if (use == FileUse::kRead) return existing(*path);
  if (std::optional<std::string> ansi = ansiOf(*path)) return {FileNameFit::kFits, *ansi};

  // A file reached through a short name would be written under that name: only the folder may
  // take one. A name outside the code page with no folder before it cannot be written at all.
  const std::size_t separator = path->find_last_of(L"\\/:");
  const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
  const std::optional<std::string> name = ansiOf(std::wstring_view(*path).substr(nameStart));
  if (!name) return {FileNameFit::kNewNameOutsideCodePage, {}};
  // The folder's own name holds a character outside the code page, so it is no bare root.
  const std::wstring folder = path->substr(0, separator);
  LibraryFile result = existing(folder);
  if (result.fit != FileNameFit::kFits) return result;
  result.path += static_cast<char>((*path)[separator]);
  result.path += *name;
  return result;
}

std::optional<std::string> exactLibraryText(std::string_view utf8) {
  const std::optional<std::wstring> wide = wideOf(utf8);
  if (!wide) return std::nullopt;
  return ansiOf(*wide);
}

std::string utf8OfLibraryText(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wideSize = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), wideSize);
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, out.data(), size, nullptr, nullptr);
  return out;
}

unsigned ansiCodePage() { return GetACP(); }

}  // namespace quillet::platform
