// utf8_arguments on Windows: the UTF-16 command line, split as the C runtime splits it and
// turned into UTF-8. This holds on every Windows, where a manifest's UTF-8 code page would
// need Windows 10 1903 or later.
#ifdef _WIN32
#include "tools/morvel-expand/output/windows_api.hpp"
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <string_view>

#include "tools/morvel-expand/input/arguments.hpp"

namespace morvel_expand {
namespace {

// `text` in UTF-8; a lone surrogate, which no UTF-8 can hold, becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace morvel_expand
#endif
