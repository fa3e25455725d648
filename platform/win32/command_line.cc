/*
 * Takes the program's arguments from the system's UTF-16 command line and hands them on in UTF-8,
 * and switches an attached console to UTF-8 output. The two jobs are independent. The second keeps
 * the console's earlier code page in a file-level variable, because the exit handler that restores
 * it can take no argument.
 */
#include "platform/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdlib>

namespace quillet::platform {
namespace {

std::string utf8Of(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length -1 makes the size count the NUL: "ab" gives 3, an empty text 1 and a failure 0.
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the NUL
  return out;
}

UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageBefore); }

bool isConsole(DWORD stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // Without a split command line, the C runtime's arguments are passed on as they are.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The console's code page belongs to the console, not to the program: it is put back on exit.
void showUtf8OnConsole() {
  // One console stream is enough: errors may still show there when output goes to a file.
  if (!isConsole(STD_OUTPUT_HANDLE) && !isConsole(STD_ERROR_HANDLE)) return;
  consoleCodePageBefore = GetConsoleOutputCP();
  if (consoleCodePageBefore == 0 || consoleCodePageBefore == CP_UTF8) return;
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsoleCodePage);
}

}  // namespace quillet::platform
