// A stand-in rustfmt for the Windows build's cases (tests/tool/rustfmt.sh), which copies it
// as rustfmt.exe into a directory whose name says what it does with its standard input:
// `marks` writes each line back after "> ", `fails` writes "partial" and exits 1, `leaves`
// reads 10 bytes and exits 0. Each run records in the file `ran` beside that directory its
// path, its arguments and the name of the program that started it, one a line.
#include <fcntl.h>
#include <io.h>

#include "tools/morvel-expand/output/windows_api.hpp"
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// The file name of the process that started this one; empty when it cannot be found.
std::string parent_name() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  std::string name;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (parent != 0 && entry.th32ProcessID == parent) name = entry.szExeFile;
  }
  CloseHandle(snapshot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  const std::filesystem::path directory = std::filesystem::path(argv[0]).parent_path();
  {
    std::ofstream ran(directory.parent_path() / "ran", std::ios::binary);
    for (int i = 0; i < argc; ++i) ran << argv[i] << '\n';
    ran << parent_name() << '\n';
  }
  const std::string mode = directory.filename().string();
  if (mode == "leaves") {
    char start[10];
    return std::fread(start, 1, sizeof start, stdin) == sizeof start ? 0 : 1;
  }
  if (mode == "fails") {
    std::cerr << "error: expected item\n";
    std::cout << "partial\n";
    return 1;
  }
  const std::string input{std::istreambuf_iterator<char>(std::cin), {}};
  bool line_start = true;
  for (const char c : input) {
    if (line_start) std::cout << "> ";
    std::cout << c;
    line_start = c == '\n';
  }
  return 0;
}
