// What loc check --history asks of libgit2: the repository opened, the commits of a walk, the
// blobs of their trees with renames followed, and the notes that findings name a commit by.
// Internal to the check engine: libgit2 is linked to it alone, and no public header includes this.
#pragma once

#include <git2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/History.h"
#include "check/ThreadPool.h"

namespace loc_tool::git {

// ---------------------------------------------------------------------------------------------
// libgit2 handles.

template <class T, void (*Free)(T*)>
struct GitFree {
  void operator()(T* object) const { Free(object); }
};
template <class T, void (*Free)(T*)>
using GitPtr = std::unique_ptr<T, GitFree<T, Free>>;
using Repository = GitPtr<git_repository, git_repository_free>;
using Commit = GitPtr<git_commit, git_commit_free>;
using Tree = GitPtr<git_tree, git_tree_free>;
using TreeEntry = GitPtr<git_tree_entry, git_tree_entry_free>;
using Blob = GitPtr<git_blob, git_blob_free>;
using Diff = GitPtr<git_diff, git_diff_free>;
using Object = GitPtr<git_object, git_object_free>;

// libgit2 keeps its own state between init and shutdown, counted: one per use is safe.
class GitLibrary {
 public:
  GitLibrary();
  ~GitLibrary();
  GitLibrary(const GitLibrary&) = delete;
  GitLibrary& operator=(const GitLibrary&) = delete;
};

// Throws std::runtime_error "what: libgit2's message" when `status`, a libgit2 result, is an
// error.
void Require(int status, const std::string& what);

// git_oid as the key of a hash table.
struct OidHash {
  size_t operator()(const git_oid& id) const noexcept {
    size_t hash = 0;
    std::memcpy(&hash, id.id, sizeof hash);  // an object id is already evenly spread
    return hash;
  }
};
struct OidEqual {
  bool operator()(const git_oid& a, const git_oid& b) const noexcept {
    return git_oid_equal(&a, &b) != 0;
  }
};

// ---------------------------------------------------------------------------------------------
// The repository and its objects.

// The repository that holds `directory` (written without a final '/'), and the path of the
// directory in its work tree ("" for the top, else ending in '/'). Throws CheckInputError when the
// directory lies in no repository or in a bare one; std::runtime_error when it cannot be opened.
struct WorkTreeRepository {
  Repository repository;
  std::string prefix;
};
WorkTreeRepository OpenWorkTreeRepository(const std::string& directory);

// The bytes of the blob `id`; throws std::runtime_error when it cannot be read.
std::string BlobBytes(git_repository* repository, const git_oid& id);

// The id that git gives a blob of `bytes`; `name` names them in the error thrown on failure.
git_oid BlobIdOf(const std::string& bytes, const std::string& name);

// The blobs of the files in one commit's tree, read by path; the subtrees on the way are kept.
class TreeReader {
 public:
  TreeReader(git_repository* repository, const git_tree* root)
      : mRepository(repository), mRoot(root) {}

  // The id of the blob of the file at `path` (a '/'-separated path from the top), read through
  // symbolic links as the work tree reads them: a link, as the file's name or on its way, leads
  // to its target, relative to the link's directory. nullptr for no file there, and for a link
  // that leads out of the tree (an absolute target, or above the top) or that is one of more
  // than kMaxLinks followed, a loop among them.
  const git_oid* BlobAt(const std::string& path);

 private:
  // As Linux follows at most 40 links in the resolution of one path (SYMLOOP_MAX).
  static constexpr int kMaxLinks = 40;

  // Puts the components of `path` onto `pending`, so that the first is taken next.
  static void PushComponents(const std::string& path, std::vector<std::string>& pending);

  const git_tree* Subtree(const std::string& directory);

  git_repository* mRepository;
  const git_tree* mRoot;
  std::unordered_map<std::string, Tree> mSubtrees;
};

// The tree of `commit`, and the commit `id`; both throw std::runtime_error when they cannot read.
Tree TreeOf(const git_commit* commit);
Commit LookUpCommit(git_repository* repository, const git_oid& id);

// A commit, its tree and the reader of its blobs, loaded once for the commit and its children.
struct LoadedCommit {
  LoadedCommit(git_repository* repository, const git_oid& id)
      : commit(LookUpCommit(repository, id)),
        tree(TreeOf(commit.get())),
        reader(repository, tree.get()) {}
  Commit commit;
  Tree tree;
  TreeReader reader;
};

using Paths = std::vector<std::string>;  // per followed file: its path in a commit

// Where the files of `paths` (in `child`) were in `parent`: at the same path where the parent
// has one, otherwise where the diff from the parent, with rename detection, says they came
// from (a file added in the child keeps its path).
std::shared_ptr<const Paths> PathsInParent(git_repository* repository,
                                           const std::shared_ptr<const Paths>& paths,
                                           TreeReader& child, git_tree* childTree,
                                           TreeReader& parent, git_tree* parentTree);

// Calls work(repository, i) for every i below `count`, on at most `jobs` threads, each with a
// repository handle of its own; what ForEachInParallel throws is thrown once all have stopped.
template <class Work>
void OnThreads(const std::string& gitDirectory, int32_t jobs, size_t count, const Work& work) {
  // Choice: one thread for every 16 blobs at most; reading and parsing the blobs is the bulk of
  // the work, and for a few blobs a thread costs more than it gives.
  const auto wanted = static_cast<int32_t>(std::min<size_t>(count / 16 + 1, INT32_MAX));
  const int32_t threads = std::min(std::max(jobs, 1), wanted);
  std::vector<Repository> repositories(ThreadsFor(count, threads));
  ForEachInParallel(count, threads, [&](size_t thread, size_t i) {
    Repository& own = repositories[thread];
    if (!own) {
      git_repository* raw = nullptr;
      Require(git_repository_open(&raw, gitDirectory.c_str()), "cannot open the repository");
      own.reset(raw);
    }
    work(own.get(), i);
  });
}

// ---------------------------------------------------------------------------------------------
// The commits.

// The commits that HEAD reaches, children before parents; none while HEAD has no commit. With
// request.since REV, REV is the oldest commit of the walk, and what REV reaches besides is left
// out, also where a merge reaches it. Throws CheckInputError when `since` names no commit, or
// when a shallow clone lacks a commit that the walk needs (the message says how to fetch it);
// std::runtime_error for a repository that cannot be read or lacks a commit otherwise.
std::vector<git_oid> WalkHistory(git_repository* repository, const HistoryRequest& request);

// The words of each trailer of a commit's `message` whose key is `name` (of any case), split at
// white space; none for a message without such trailers.
std::vector<std::vector<std::string>> TrailerWords(const char* message, const char* name);

// The commits of a walk by id, to give each its short id: its first 7 hex digits, or as many
// more as tell it from every other commit of the walk. Choice: unique among the walk's commits,
// which is what a reader of the history meets; git_object_short_id, unique among all objects,
// costs a search of the object database per commit.
class ShortIds {
 public:
  explicit ShortIds(std::vector<git_oid> ids);

  std::string Of(const git_oid& id) const;

 private:
  std::vector<git_oid> mSorted;
};

// The commit `id` as findings name it: its short id, its author's date in the author's time zone,
// and its summary.
CommitNote NoteOf(git_repository* repository, const git_oid& id, const ShortIds& shortIds);

}  // namespace loc_tool::git
