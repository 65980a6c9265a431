// Makes seeds for target `abi_buffer` from Rust source files: every invocation of the
// library's macros becomes one input, its macro's index and its arguments in the byte
// encoding. Run it again whenever the encoding changes:
//
//   fuzz_encode_seeds fuzz/corpus/abi_buffer fuzz/corpus/source/*

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/lib.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "src/proc_macro/token_encoding.hpp"
#include "tools/morvel-expand/scan/invocations.hpp"
#include "tools/morvel-expand/scan/macro_names.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_encode_seeds OUT_DIR FILE...\n");
    return 2;
  }
  const std::filesystem::path out_dir = argv[1];
  std::filesystem::create_directories(out_dir);
  const auto table = morvel_macros::macro_table();
  std::size_t written = 0;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    morvel_macros::proc_macro::SourceSpans spans;
    const auto trees = morvel_macros::proc_macro::lex(source, spans);
    if (!trees) continue;
    std::size_t n = 0;
    for (const auto& invocation : morvel_expand::find_invocations(*trees, spans, morvel_expand::MacroNames())) {
      std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(invocation.macro - table.data())};
      const auto encoded = morvel_macros::proc_macro::encode(invocation.arguments->stream());
      seed.insert(seed.end(), encoded.begin(), encoded.end());
      const auto name =
          std::filesystem::path(argv[i]).filename().string() + "-" + std::to_string(n++);
      std::ofstream(out_dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()),
                 static_cast<std::streamsize>(seed.size()));
      ++written;
    }
  }
  std::printf("wrote %zu seeds\n", written);
  return 0;
}
