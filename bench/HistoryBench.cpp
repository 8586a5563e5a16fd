// The cost of loc check --history: a synthetic repository built with libgit2 before the timing,
// of N commits that touch one database of 2,000 keys in 20 locales (base texts changed,
// translations updated, files reformatted and reordered, the database moved to another
// directory), checked from its work tree as the command does.
#include <benchmark/benchmark.h>
#include <git2.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"
#include "check/Checks.h"

namespace {

constexpr int kKeys = 2000;
constexpr int kLocales = 20;

void Require(int status, const char* what) {
  if (status < 0) {
    const git_error* error = git_error_last();
    throw std::runtime_error(std::string(what) + ": " +
                             (error != nullptr ? error->message : "unknown error"));
  }
}

// One file of the database as it stands in the history: its texts, and how it is written.
struct SyntheticFile {
  std::string name;
  std::vector<std::string> texts;  // by key index
  bool spaced = false;             // "key = text" rather than "key=text"
  bool reversed = false;           // the entries in reverse order

  std::string Content() const {
    std::string content = "# " + name + "\n";
    for (int i = 0; i < kKeys; ++i) {
      const int k = reversed ? kKeys - 1 - i : i;
      content += "group" + std::to_string(k / 100) + ".item" + std::to_string(k) +
                 (spaced ? " = " : "=") + texts[static_cast<size_t>(k)] + "\n";
    }
    return content;
  }
};

// A repository of `commits` commits in a temporary directory, its work tree at HEAD.
class SyntheticRepository {
 public:
  explicit SyntheticRepository(int commits) {
    git_libgit2_init();
    git_repository* raw = nullptr;
    Require(git_repository_init(&raw, mDir.Path().c_str(), 0), "init");
    mRepository = raw;
    const char* const kLanguages[kLocales] = {"de", "fr", "es", "it", "ja", "ko", "zh",
                                              "pt", "nl", "sv", "da", "fi", "nb", "pl",
                                              "cs", "hu", "tr", "ru", "uk", "el"};
    mFiles.push_back(SyntheticFile{"app.properties", {}});
    for (const char* language : kLanguages) {
      mFiles.push_back(SyntheticFile{std::string("app_") + language + ".properties", {}});
    }
    for (size_t f = 0; f < mFiles.size(); ++f) {
      for (int k = 0; k < kKeys; ++k) {
        mFiles[f].texts.push_back("Text " + std::to_string(k) + " of locale " + std::to_string(f) +
                                  ", first version");
      }
      mBlobs.push_back(WriteBlob(mFiles[f].Content()));
    }
    std::mt19937 random(7);
    git_oid parent{};
    bool hasParent = false;
    for (int i = 0; i < commits; ++i) {
      std::string message;
      if (i > 0 && i % 2500 == 1250) {
        // Choice: four moves of the whole database per 10,000 commits.
        ++mDirectory;
        message = "Move the texts";
      } else if (i > 0 && i % 50 == 0) {
        const size_t f = random() % mFiles.size();
        (i % 100 == 0 ? mFiles[f].spaced : mFiles[f].reversed) ^= true;
        mBlobs[f] = WriteBlob(mFiles[f].Content());
        message = "Reformat " + mFiles[f].name;
      } else {
        // One commit in four changes a base text; the others update a translation.
        const bool base = random() % 4 == 0;
        const size_t f = base ? 0 : 1 + random() % kLocales;
        const size_t k = random() % kKeys;
        mFiles[f].texts[k] = "Text " + std::to_string(k) + " of locale " + std::to_string(f) +
                             ", version " + std::to_string(i);
        mBlobs[f] = WriteBlob(mFiles[f].Content());
        message = (base ? "Reword " : "Translate ") + std::to_string(k);
      }
      parent = Commit(message, hasParent ? &parent : nullptr);
      hasParent = true;
    }
    git_reference* head = nullptr;
    Require(git_reference_create(&head, mRepository, "refs/heads/main", &parent, 1, nullptr),
            "branch");
    git_reference_free(head);
    Require(git_repository_set_head(mRepository, "refs/heads/main"), "HEAD");
    for (const SyntheticFile& file : mFiles)
      mDir.Write(Directory() + "/" + file.name, file.Content());
  }
  ~SyntheticRepository() {
    git_repository_free(mRepository);
    git_libgit2_shutdown();
  }
  SyntheticRepository(const SyntheticRepository&) = delete;
  SyntheticRepository& operator=(const SyntheticRepository&) = delete;

  std::string DatabasePath() const { return mDir.Path() + "/" + Directory(); }

 private:
  std::string Directory() const { return "texts" + std::to_string(mDirectory); }

  git_oid WriteBlob(const std::string& content) {
    git_oid id;
    Require(git_blob_create_from_buffer(&id, mRepository, content.data(), content.size()), "blob");
    return id;
  }

  git_oid Commit(const std::string& message, const git_oid* parentId) {
    git_treebuilder* builder = nullptr;
    Require(git_treebuilder_new(&builder, mRepository, nullptr), "tree");
    for (size_t f = 0; f < mFiles.size(); ++f) {
      Require(git_treebuilder_insert(nullptr, builder, mFiles[f].name.c_str(), &mBlobs[f],
                                     GIT_FILEMODE_BLOB),
              "tree entry");
    }
    git_oid directory;
    Require(git_treebuilder_write(&directory, builder), "tree");
    git_treebuilder_clear(builder);
    Require(git_treebuilder_insert(nullptr, builder, Directory().c_str(), &directory,
                                   GIT_FILEMODE_TREE),
            "tree entry");
    git_oid rootId;
    Require(git_treebuilder_write(&rootId, builder), "tree");
    git_treebuilder_free(builder);
    git_tree* root = nullptr;
    Require(git_tree_lookup(&root, mRepository, &rootId), "tree");
    git_commit* parent = nullptr;
    if (parentId != nullptr) Require(git_commit_lookup(&parent, mRepository, parentId), "parent");
    git_signature* author = nullptr;
    Require(git_signature_new(&author, "Translator", "translator@example.com",
                              1767225600 + 60 * static_cast<git_time_t>(mCommits++), 0),
            "signature");
    git_oid id;
    const git_commit* parents[] = {parent};
    Require(git_commit_create(&id, mRepository, nullptr, author, author, nullptr, message.c_str(),
                              root, parent != nullptr ? 1 : 0, parents),
            "commit");
    git_signature_free(author);
    git_commit_free(parent);
    git_tree_free(root);
    return id;
  }

  loctest::TempDir mDir;
  git_repository* mRepository = nullptr;
  std::vector<SyntheticFile> mFiles;
  std::vector<git_oid> mBlobs;
  int mDirectory = 0;
  int64_t mCommits = 0;
};

void BM_CheckHistory(benchmark::State& state) {
  const SyntheticRepository repository(static_cast<int>(state.range(0)));
  loc_tool::CheckOptions options;
  options.history = loc_tool::HistoryRequest{repository.DatabasePath(), ""};
  loc_tool::CheckReport report;
  for (auto _ : state) {
    report = loc_tool::CheckFiles(loc_tool::ReadDatabaseFiles(repository.DatabasePath()), options);
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  int64_t outdated = 0;
  for (const loc_tool::Coverage& coverage : report.coverage) outdated += coverage.outdated;
  state.counters["outdated"] = static_cast<double>(outdated);
  state.counters["commits"] = static_cast<double>(state.range(0));
}
// Each run is cold: the repository is opened and every blob parsed anew. Real time, for the
// blobs are parsed on several threads.
BENCHMARK(BM_CheckHistory)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
