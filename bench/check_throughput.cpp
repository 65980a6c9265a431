// How fast `morvel-expand --check` goes through Rust source that has few invocations: the
// quick scan that finds them, against lexing whole files into token trees, and a whole tree
// of files on disk (walking, reading and checking, as the command does).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/rust_corpus.hpp"
#include "src/proc_macro/source_lexer.hpp"
#include "tools/morvel-expand/expand/expand_file.hpp"
#include "tools/morvel-expand/input/source_tree.hpp"

namespace {

namespace fs = std::filesystem;
using morvel_expand::SourceFile;

// A few thousand files of 16 KiB, two invocations each: about 47 MiB.
constexpr std::size_t kFiles = 3000;
constexpr std::size_t kFileBytes = 16 * 1024;
constexpr std::size_t kInvocationsPerFile = 2;
constexpr std::size_t kFilesPerDirectory = 100;

const std::vector<SourceFile>& corpus() {
  static const std::vector<SourceFile> files = [] {
    std::vector<SourceFile> out;
    for (std::size_t i = 0; i < kFiles; ++i) {
      out.emplace_back("file" + std::to_string(i) + ".rs",
                       morvel_bench::rust_file(kFileBytes, kInvocationsPerFile, i));
    }
    return out;
  }();
  return files;
}

std::size_t corpus_bytes() {
  std::size_t bytes = 0;
  for (const SourceFile& file : corpus()) bytes += file.text().size();
  return bytes;
}

// The corpus written out as a crate-like tree, with a `target` folder the walk must skip;
// removed when the benchmark ends.
class TreeOnDisk {
 public:
  TreeOnDisk() : root_(fs::temp_directory_path() / ("morvel-bench-" + std::to_string(getpid()))) {
    const auto& files = corpus();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const fs::path directory =
          root_ / "src" / ("module" + std::to_string(i / kFilesPerDirectory));
      fs::create_directories(directory);
      std::ofstream(directory / files[i].name()) << files[i].text();
    }
    fs::create_directories(root_ / "target" / "debug");
    std::ofstream(root_ / "target" / "debug" / "build.rs") << files[0].text();
  }
  ~TreeOnDisk() { fs::remove_all(root_); }

  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

void check_files(benchmark::State& state) {
  const auto& files = corpus();
  for (auto _ : state) {
    std::size_t diagnostics = 0;
    for (const SourceFile& file : files) {
      diagnostics += morvel_expand::expand_file(file, false).diagnostics.size();
    }
    benchmark::DoNotOptimize(diagnostics);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(check_files)->Unit(benchmark::kMillisecond);

// What the check would cost if it built the token trees of every whole file.
void lex_whole_files(benchmark::State& state) {
  const auto& files = corpus();
  for (auto _ : state) {
    for (const SourceFile& file : files) {
      morvel_macros::proc_macro::SourceSpans spans;
      benchmark::DoNotOptimize(morvel_macros::proc_macro::lex(file.text(), spans));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(lex_whole_files)->Unit(benchmark::kMillisecond);

void check_tree_on_disk(benchmark::State& state) {
  static const TreeOnDisk tree;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::size_t diagnostics = 0;
    morvel_expand::walk_rust_files(
        tree.root(),
        [&](const std::string& path) {
          std::ifstream in(path, std::ios::binary);
          std::ostringstream text;
          text << in.rdbuf();
          SourceFile file(path, std::move(text).str());
          bytes += file.text().size();
          diagnostics += morvel_expand::expand_file(file, false).diagnostics.size();
        },
        [](const std::string&) {});
    benchmark::DoNotOptimize(diagnostics);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(check_tree_on_disk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
