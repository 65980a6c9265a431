/*
 * Checks which Rust edition EditionResolver gives a source file from the Cargo manifests around
 * it, and the error it gives when a manifest cannot be used. Each test writes a Tree of files to a
 * temporary directory, builds a resolver with a fallback edition and asks it about paths in that
 * tree. Two tables cover the rules and the errors; the last two tests cover what a resolver
 * remembers, first over time and then between threads. The resolver keeps what it has read, so a
 * test that needs a clean start makes a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tools/morvel-expand/input/edition_resolver.hpp"
#include "tools/morvel-expand/input/utf8_path.hpp"

namespace morvel_expand {
namespace {

namespace fs = std::filesystem;
using morvel_macros::proc_macro::Edition;
using morvel_macros::proc_macro::edition_name;

// A directory of files made for one test, removed after it.
class Tree {
 public:
  // Has to run inside a test body, since gtest gives no current test outside one and the name is
  // read from it. The directory name joins the test's name, a random number and the counter.
  explicit Tree(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A random part too, as the suites of several builds may run at once.
    root_ = fs::temp_directory_path() /
            ("morvel-editions-" + std::string(test->name()) + "-" +
             std::to_string(std::random_device()()) + "-" + std::to_string(counter_++));
    // Clears whatever a former run left under this name; it is no error when nothing is there.
    fs::remove_all(root_);
    for (const auto& [path, text] : files) write(path, text);
  }
  ~Tree() { fs::remove_all(root_); }
  // A copy would name the same directory, and the first of the two destroyed would remove it under
  // the other.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // Const because it changes the disk and not the object, so a test can rewrite a manifest of a
  // const Tree. Missing directories are made first, as opening the stream does not make them, and
  // an existing file is replaced.
  void write(const std::string& path, const std::string& text) const {
    fs::create_directories((root_ / path).parent_path());
    // Binary mode keeps `\n` one byte on Windows too, so the text on disk has the same offsets as
    // the string in the test.
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  /// The file's path as the system writes it (with `\` on Windows), in UTF-8.
  std::string path(const std::string& relative) const {
    // The error tests compare this string with the path in a ManifestError, so both have to use
    // the same separators.
    return utf8_from_path((root_ / relative).make_preferred());
  }

 private:
  // Shared by the trees of one process, so that the rows of a table, which run under one test
  // name, get directories of their own. It is a plain int: trees are made on the test's own
  // thread, before any worker starts.
  static inline int counter_ = 0;
  fs::path root_;
};

// The edition the resolver gives each file, or `error` when a manifest keeps it from it.
std::string edition_of(EditionResolver& resolver, const Tree& tree, const std::string& file) {
  // The path handed over is absolute, and the file need not exist: several rows ask about files
  // that the tree never writes.
  auto edition = resolver.edition_of(tree.path(file));
  return edition ? std::string(edition_name(*edition)) : "error";
}

// Ends inside the [package] table, so a line appended to it, such as `edition = "2021"`, is a key
// of the package until the next header. The name matters as well: the rows with a [[bin]] called
// `clock` rely on it being the package's name, which puts that binary at src/main.rs.
const std::string kPackage = "[package]\nname = \"clock\"\nversion = \"0.1.0\"\n";

struct Case {
  std::string_view name;
  // Paths relative to the tree's root, with their text. An empty source file can still decide a
  // row: src/lib.rs beside src/main.rs turns src/util.rs from the binary's 2015 into the package's
  // 2021.
  std::vector<std::pair<std::string, std::string>> files;
  // Each file asked about, with its edition.
  std::vector<std::pair<std::string, std::string>> editions;
};

TEST(ToolEditionResolver, ResolvesAsCargoDoes) {
  // To trace one row: near/m/Cargo.toml says `workspace = "../../root"`, which is taken from
  // near/m and so leads to root/Cargo.toml. The answer is therefore 2018, and not the 2024 of
  // near/Cargo.toml, although that one lies directly above.
  const Case cases[] = {
      {"no manifest: the edition given for files outside packages",
       {{"loose/a.rs", ""}},
       {{"loose/a.rs", "2018"}}},
      {"a manifest that names none: 2015",
       {{"Cargo.toml", kPackage}, {"src/lib.rs", ""}},
       {{"src/lib.rs", "2015"}, {"build.rs", "2015"}}},
      {"the nearest package's manifest, at any depth",
       {{"Cargo.toml", kPackage + "edition = \"2021\"\n"},
        {"inner/Cargo.toml", kPackage + "edition = \"2024\"\n"}},
       {{"src/a/b/c.rs", "2021"}, {"inner/src/lib.rs", "2024"}, {"inner.rs", "2021"}}},
      {"a manifest without [package] owns nothing",
       {{"Cargo.toml", kPackage + "edition = \"2018\"\n"},
        {"tools/Cargo.toml", "[workspace]\nmembers = []\n"}},
       {{"tools/x.rs", "2018"}}},
      {"edition.workspace = true, from the nearest [workspace] above",
       {{"Cargo.toml",
         "[workspace]\nmembers = [\"a\", \"b\"]\n[workspace.package]\nedition = \"2021\"\n"},
        {"a/Cargo.toml", kPackage + "edition.workspace = true\n"},
        {"b/Cargo.toml", kPackage + "edition = { workspace = true }\n"}},
       {{"a/src/lib.rs", "2021"}, {"b/src/lib.rs", "2021"}}},
      {"package.workspace names the root, past a nearer [workspace]",
       {{"root/Cargo.toml", "[workspace]\n[workspace.package]\nedition = \"2018\"\n"},
        {"near/Cargo.toml", "[workspace]\n[workspace.package]\nedition = \"2024\"\n"},
        {"near/m/Cargo.toml", kPackage + "workspace = \"../../root\"\nedition.workspace = true\n"}},
       {{"near/m/src/lib.rs", "2018"}}},
      {"a root package is its own workspace root",
       {{"Cargo.toml",
         kPackage +
             "edition.workspace = true\n[workspace]\n[workspace.package]\nedition = \"2024\"\n"}},
       {{"src/main.rs", "2024"}}},
      {"the library's own edition, for its modules too",
       {{"Cargo.toml", kPackage + "edition = \"2021\"\n[lib]\nedition = \"2018\"\n"},
        {"src/lib.rs", ""},
        {"src/main.rs", ""}},
       {{"src/lib.rs", "2018"},
        {"src/clock/face.rs", "2018"},
        {"src/main.rs", "2021"},
        {"src/bin/tool.rs", "2021"},
        {"tests/t.rs", "2021"}}},
      {"a binary's own edition, at cargo's paths for its name",
       {{"Cargo.toml",
         kPackage + "edition = \"2021\"\n[[bin]]\nname = \"tool\"\nedition = \"2024\"\n"}},
       {{"src/bin/tool.rs", "2024"},
        {"src/bin/tool/main.rs", "2024"},
        {"src/bin/tool/args.rs", "2024"},
        {"src/bin/other.rs", "2021"},
        {"src/bin/shared.rs", "2021"},
        {"src/lib.rs", "2021"}}},
      {"the binary named as the package at src/main.rs, with no library",
       {{"Cargo.toml",
         kPackage + "edition = \"2021\"\n[[bin]]\nname = \"clock\"\nedition = \"2015\"\n"},
        {"src/main.rs", ""}},
       {{"src/main.rs", "2015"}, {"src/util.rs", "2015"}}},
      {"beside a library, the modules are the library's",
       {{"Cargo.toml",
         kPackage + "edition = \"2021\"\n[[bin]]\nname = \"clock\"\nedition = \"2015\"\n"},
        {"src/main.rs", ""},
        {"src/lib.rs", ""}},
       {{"src/main.rs", "2015"}, {"src/util.rs", "2021"}}},
      {"beside a library of its own edition too",
       {{"Cargo.toml", kPackage + "edition = \"2021\"\n[lib]\nedition = \"2018\"\n[[bin]]\n"
                                  "name = \"clock\"\nedition = \"2015\"\n"}},
       {{"src/main.rs", "2015"}, {"src/lib.rs", "2018"}, {"src/util.rs", "2018"}}},
      {"examples, tests and benches: the root file alone",
       {{"Cargo.toml", kPackage +
                           "edition = \"2021\"\n[[example]]\nname = \"demo\"\nedition = \"2015\"\n"
                           "[[test]]\nname = \"it\"\nedition = \"2018\"\n"
                           "[[bench]]\nname = \"speed\"\nedition = \"2024\"\n"}},
       {{"examples/demo.rs", "2015"},
        {"examples/common.rs", "2021"},
        {"tests/it.rs", "2018"},
        {"tests/common/mod.rs", "2021"},
        {"benches/speed/main.rs", "2024"},
        {"benches/speed/data.rs", "2024"}}},
      {"a target's path, and the files below its directory",
       {{"Cargo.toml", kPackage + "edition = \"2021\"\n[[test]]\nname = \"all\"\npath = "
                                  "\"checks/all.rs\"\nedition = \"2018\"\n"}},
       {{"checks/all.rs", "2018"}, {"checks/support/x.rs", "2018"}, {"src/lib.rs", "2021"}}},
      {"targets of one directory leave its other files to the package",
       {{"Cargo.toml", kPackage + "edition = \"2021\"\n[[bin]]\nname = \"a\"\npath = \"cli/a.rs\"\n"
                                  "edition = \"2015\"\n[[bin]]\nname = \"b\"\npath = "
                                  "\"cli/b.rs\"\nedition = \"2018\"\n"}},
       {{"cli/a.rs", "2015"}, {"cli/b.rs", "2018"}, {"cli/common.rs", "2021"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tree tree(c.files);
    // The fallback differs from 2015, the edition of a package that names none, so the first two
    // rows can tell the cases apart: loose/a.rs gets 2018 and src/lib.rs gets 2015.
    EditionResolver resolver(Edition::Rust2018);
    // One resolver answers for all files of a row, so the later answers also show that earlier
    // questions do not disturb them.
    for (const auto& [file, edition] : c.editions) {
      EXPECT_EQ(edition_of(resolver, tree, file), edition) << file;
    }
  }
}

struct ErrorCase {
  std::string_view name;
  std::vector<std::pair<std::string, std::string>> files;
  // The manifest the error is at, what it says, and the text it marks there.
  std::string manifest;
  // Compared as a whole, so number and order count: the failed inheritance comes first, then the
  // reason for it.
  std::vector<std::string> causes;
  // Empty where the error has a range that covers no text, as for the TOML that does not parse.
  std::string_view marked;
};

TEST(ToolEditionResolver, ReportsManifestsItCannotUse) {
  const ErrorCase cases[] = {
      {"TOML that does not parse",
       {{"Cargo.toml", "[package\nname = \"a\"\n"}},
       "Cargo.toml",
       {"Error while parsing table header: expected ']', saw '\\n'"},
       ""},
      {"an unknown edition",
       {{"Cargo.toml", kPackage + "edition = \"2027\"\n"}},
       "Cargo.toml",
       {"supported edition values are `2015`, `2018`, `2021`, or `2024`, but `2027` is unknown"},
       "\"2027\""},
      {"an edition that is not a string",
       {{"Cargo.toml", kPackage + "edition = 2018\n"}},
       "Cargo.toml",
       {"invalid type: integer `2018`, expected a string or workspace"},
       "2018"},
      {"a target's unknown edition",
       {{"Cargo.toml", kPackage + "[[bin]]\nname = \"x\"\nedition = \"2020\"\n"}},
       "Cargo.toml",
       {"supported edition values are `2015`, `2018`, `2021`, or `2024`, but `2020` is unknown"},
       "\"2020\""},
      {"workspace = false",
       {{"Cargo.toml", kPackage + "edition.workspace = false\n"}},
       "Cargo.toml",
       {"`workspace` cannot be false"},
       "false"},
      {"inheriting with no workspace",
       {{"Cargo.toml", kPackage + "edition.workspace = true\n"}},
       "Cargo.toml",
       {"error inheriting `edition` from workspace root manifest's `workspace.package.edition`",
        "failed to find a workspace root"},
       "true"},
      {"inheriting from a workspace without one",
       {{"Cargo.toml", "[workspace]\n"},
        {"src/Cargo.toml", kPackage + "edition.workspace = true\n"}},
       "src/Cargo.toml",
       {"error inheriting `edition` from workspace root manifest's `workspace.package.edition`",
        "`workspace.package.edition` was not defined"},
       "true"},
      {"a broken workspace root",
       {{"Cargo.toml", "[workspace]\n[workspace.package]\nedition = \"15\"\n"},
        {"src/Cargo.toml", kPackage + "edition.workspace = true\n"}},
       "Cargo.toml",
       {"supported edition values are `2015`, `2018`, `2021`, or `2024`, but `15` is unknown"},
       "\"15\""},
  };
  // Each row is asked about src/lib.rs, which belongs to src/Cargo.toml where there is one and
  // else to Cargo.toml. In the last row the package is src/Cargo.toml, but the error is expected
  // at the root manifest it inherits from, where the bad value stands.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Tree tree(c.files);
    EditionResolver resolver(Edition::Rust2021);
    auto edition = resolver.edition_of(tree.path("src/lib.rs"));
    // Stops the row here, as there is no error to read below if an edition came back. The message
    // reads the edition only when the check fails, which is when there is one.
    ASSERT_FALSE(edition) << edition_name(*edition);
    const ManifestError& error = *edition.error();
    EXPECT_EQ(error.path, tree.path(c.manifest));
    EXPECT_EQ(error.message, "failed to parse manifest at `" + tree.path(c.manifest) + "`");
    EXPECT_EQ(error.causes, c.causes);
    ASSERT_TRUE(error.range);
    // The range counts bytes and its end is exclusive. For the edition `"2027"`, kPackage takes 43
    // bytes and `edition = ` another 10, so the value with its quotes lies from 53 to 59.
    EXPECT_EQ(error.text.substr(error.range->begin, error.range->end - error.range->begin),
              c.marked);
    // The same error, once, for every file it decides.
    EXPECT_EQ(resolver.edition_of(tree.path("src/other.rs")).error(), edition.error());
  }
}

// A tree walk reads each manifest once: what is asked after a manifest changed is what it
// said when it was first read.
TEST(ToolEditionResolver, ReadsEachManifestOnce) {
  const Tree tree({{"Cargo.toml", kPackage + "edition = \"2018\"\n"}});
  EditionResolver resolver(Edition::Rust2021);
  EXPECT_EQ(edition_of(resolver, tree, "src/a.rs"), "2018");
  tree.write("Cargo.toml", kPackage + "edition = \"2024\"\n");
  // Nothing has been asked about src/deeper yet, so this manifest is still unread and its broken
  // text shows up in the answer for src/deeper/c.rs.
  tree.write("src/deeper/Cargo.toml", "not = [toml");
  // A file not asked about before, so the old 2018 comes from the remembered manifest and not from
  // a remembered answer for this path.
  EXPECT_EQ(edition_of(resolver, tree, "src/b.rs"), "2018");
  EXPECT_EQ(edition_of(resolver, tree, "src/deeper/c.rs"), "error");
  // A new resolver remembers nothing and reads the 2024 now on disk, which proves that the rewrite
  // took place.
  EditionResolver fresh(Edition::Rust2021);
  EXPECT_EQ(edition_of(fresh, tree, "src/b.rs"), "2024");
}

// Workers ask one resolver about the files of a tree at once: each file gets what one thread
// alone gets, and a manifest's error is the same object for every file and every thread, so
// that it is reported once.
TEST(ToolEditionResolver, AnswersThreadsAtOnceAsOne) {
  // The top manifest has a [workspace] but no [package], so files under loose/ get the fallback.
  // The packages cover inheritance, a target's own edition, a workspace root that is not there,
  // and TOML that does not parse.
  const Tree tree({{"Cargo.toml", "[workspace]\n[workspace.package]\nedition = \"2021\"\n"},
                   {"inherits/Cargo.toml", kPackage + "edition.workspace = true\n"},
                   {"targets/Cargo.toml", kPackage + "edition = \"2018\"\n[[bin]]\nname = "
                                                     "\"tool\"\nedition = \"2024\"\n"},
                   {"unrooted/Cargo.toml", kPackage + "workspace = \"../nowhere\"\n"
                                                      "edition.workspace = true\n"},
                   {"broken/Cargo.toml", "[package\n"}});
  std::vector<std::string> files;
  for (const char* package : {"inherits", "targets", "unrooted", "broken", "loose"}) {
    for (const char* file : {"src/lib.rs", "src/a/b.rs", "src/bin/tool.rs", "tests/t.rs"}) {
      files.push_back(tree.path(std::string(package) + "/" + file));
    }
  }
  // A resolver of its own, so that `shared` has read nothing when the threads start and they meet
  // on the first read of each manifest.
  EditionResolver alone(Edition::Rust2015);
  std::vector<std::string> expected;
  for (const std::string& file : files) {
    auto edition = alone.edition_of(file);
    // An error is noted by its manifest's path, since its address would differ between the two
    // resolvers.
    expected.push_back(edition ? std::string(edition_name(*edition)) : edition.error()->path);
  }
  EditionResolver shared(Edition::Rust2015);
  constexpr std::size_t kThreads = 8;
  // What each thread got, file by file: the edition's name or the manifest's path, and the
  // error.
  std::vector<std::vector<std::pair<std::string, const ManifestError*>>> got(kThreads);
  // Each thread appends to its own element of `got`, which has its full size before the first one
  // starts, so the results need no lock.
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    // `t` is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      // Each from another file onwards, so that the threads meet in different directories.
      for (std::size_t i = 0; i < files.size(); ++i) {
        // With 20 files, thread 1 starts at index 3 and thread 7 at 21 % 20 = 1; each thread still
        // asks about every file once.
        auto edition = shared.edition_of(files[(i + t * 3) % files.size()]);
        got[t].emplace_back(edition ? std::string(edition_name(*edition)) : edition.error()->path,
                            edition ? nullptr : edition.error());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // One error for each manifest, whichever thread and file met it.
  std::map<std::string, const ManifestError*> errors;
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The same sum as in the thread, to find which file the answer at place `i` belongs to.
      const std::size_t file = (i + t * 3) % files.size();
      const auto& [answer, error] = got[t][i];
      EXPECT_EQ(answer, expected[file]) << files[file];
      if (error == nullptr) continue;
      // Keeps the first pointer seen for a manifest's path; a later one for that path has to equal
      // it.
      const auto [first, added] = errors.try_emplace(answer, error);
      EXPECT_EQ(first->second, error) << files[file];
    }
  }
  // The manifests in error are those met from unrooted/ and broken/: 8 threads with 4 files each
  // give 64 error answers, but two objects.
  EXPECT_EQ(errors.size(), 2U);
}

}  // namespace
}  // namespace morvel_expand
