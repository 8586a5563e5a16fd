// The libgit2 layer of loc check --history: every call into libgit2 that the history makes,
// behind handles that free what libgit2 gives.
#include "check/GitHistory.h"

#include <strings.h>  // strcasecmp

#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "check/CheckInputError.h"

namespace loc_tool::git {

namespace {

// libgit2's message for its last error, or "unknown error".
std::string GitMessage() {
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

using OidSet = std::unordered_set<git_oid, OidHash, OidEqual>;

// The date of `when`, YYYY-MM-DD in its own time zone.
std::string DateOf(const git_time& when) {
  const std::time_t local = static_cast<std::time_t>(when.time + int64_t{when.offset} * 60);
  std::tm parts{};
  gmtime_r(&local, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// The message for a shallow clone that lacks commits the history of `directory` needs.
std::string ShallowMessage(const std::string& directory) {
  return directory +
         ": the repository is a shallow clone, and the history of the database's files needs "
         "commits that it lacks; fetch them with git fetch --unshallow (CI needs the full "
         "history: in GitHub Actions, actions/checkout with fetch-depth: 0), or limit the "
         "history with --since";
}

}  // namespace

GitLibrary::GitLibrary() {
  git_libgit2_init();
  // Choice: objects are read without hashing them again; a corrupt object gives wrong texts
  // rather than an error, as git itself does for reads.
  git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
  // Choice: libgit2's cache of parsed objects holds at most 16 MB (it allows 256 MB), as the
  // walk reads each commit and tree once or twice, close together; a larger cache grows with
  // the history and gains little.
  git_libgit2_opts(GIT_OPT_SET_CACHE_MAX_SIZE, static_cast<ssize_t>(16 << 20));
}

GitLibrary::~GitLibrary() { git_libgit2_shutdown(); }

void Require(int status, const std::string& what) {
  if (status < 0) throw std::runtime_error(what + ": " + GitMessage());
}

WorkTreeRepository OpenWorkTreeRepository(const std::string& directory) {
  namespace fs = std::filesystem;
  git_repository* rawRepository = nullptr;
  const int opened = git_repository_open_ext(&rawRepository, directory.c_str(), 0, nullptr);
  if (opened == GIT_ENOTFOUND) {
    throw CheckInputError(directory +
                              ": not in a git repository; --history reads the history of the "
                              "database's files from the repository that holds them",
                          false);
  }
  Require(opened, directory + ": cannot open its git repository");
  WorkTreeRepository opening;
  opening.repository.reset(rawRepository);
  const char* workdir = git_repository_workdir(opening.repository.get());
  if (workdir == nullptr) throw CheckInputError(directory + ": in a bare repository", false);
  std::error_code error;
  const fs::path relative =
      fs::canonical(directory, error).lexically_relative(fs::canonical(workdir, error));
  std::string prefix = relative.generic_string();
  opening.prefix = prefix == "." || prefix.empty() ? "" : prefix + "/";
  return opening;
}

std::string BlobBytes(git_repository* repository, const git_oid& id) {
  git_blob* raw = nullptr;
  Require(git_blob_lookup(&raw, repository, &id), "cannot read a blob");
  const Blob blob(raw);
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                     static_cast<size_t>(git_blob_rawsize(blob.get())));
}

git_oid BlobIdOf(const std::string& bytes, const std::string& name) {
  git_oid id;
  Require(git_odb_hash(&id, bytes.data(), bytes.size(), GIT_OBJECT_BLOB), "cannot hash " + name);
  return id;
}

// ---------------------------------------------------------------------------------------------
// Trees.

const git_oid* TreeReader::BlobAt(const std::string& path) {
  std::vector<std::string> pending;  // the components still to follow, the next one last
  PushComponents(path, pending);
  std::string directory;  // the real path of the tree reached, "" for the top
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (directory.empty()) return nullptr;
      const size_t slash = directory.rfind('/');
      directory.erase(slash == std::string::npos ? 0 : slash);
      continue;
    }
    const git_tree* tree = directory.empty() ? mRoot : Subtree(directory);
    if (tree == nullptr) return nullptr;
    const git_tree_entry* entry = git_tree_entry_byname(tree, name.c_str());
    if (entry == nullptr) return nullptr;
    if (git_tree_entry_filemode(entry) == GIT_FILEMODE_LINK) {
      const std::string target = BlobBytes(mRepository, *git_tree_entry_id(entry));
      if (++links > kMaxLinks || target.empty() || target[0] == '/') return nullptr;
      PushComponents(target, pending);
      continue;
    }
    if (pending.empty()) {
      return git_tree_entry_type(entry) == GIT_OBJECT_BLOB ? git_tree_entry_id(entry) : nullptr;
    }
    if (git_tree_entry_type(entry) != GIT_OBJECT_TREE) return nullptr;
    directory += (directory.empty() ? "" : "/") + name;
  }
  return nullptr;  // the path names the top
}

void TreeReader::PushComponents(const std::string& path, std::vector<std::string>& pending) {
  std::vector<std::string> components;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    components.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  pending.insert(pending.end(), components.rbegin(), components.rend());
}

const git_tree* TreeReader::Subtree(const std::string& directory) {
  auto it = mSubtrees.find(directory);
  if (it != mSubtrees.end()) return it->second.get();
  Tree subtree;
  git_tree_entry* raw = nullptr;
  if (git_tree_entry_bypath(&raw, mRoot, directory.c_str()) == 0) {
    const TreeEntry entry(raw);
    git_tree* found = nullptr;
    if (git_tree_entry_type(entry.get()) == GIT_OBJECT_TREE &&
        git_tree_lookup(&found, mRepository, git_tree_entry_id(entry.get())) == 0) {
      subtree.reset(found);
    }
  }
  return mSubtrees.emplace(directory, std::move(subtree)).first->second.get();
}

Tree TreeOf(const git_commit* commit) {
  git_tree* raw = nullptr;
  Require(git_commit_tree(&raw, commit), "cannot read a commit's tree");
  return Tree(raw);
}

Commit LookUpCommit(git_repository* repository, const git_oid& id) {
  git_commit* raw = nullptr;
  Require(git_commit_lookup(&raw, repository, &id), "cannot read a commit");
  return Commit(raw);
}

std::shared_ptr<const Paths> PathsInParent(git_repository* repository,
                                           const std::shared_ptr<const Paths>& paths,
                                           TreeReader& child, git_tree* childTree,
                                           TreeReader& parent, git_tree* parentTree) {
  std::vector<size_t> moved;
  for (size_t f = 0; f < paths->size(); ++f) {
    if (child.BlobAt((*paths)[f]) != nullptr && parent.BlobAt((*paths)[f]) == nullptr) {
      moved.push_back(f);
    }
  }
  if (moved.empty()) return paths;
  git_diff* raw = nullptr;
  Require(git_diff_tree_to_tree(&raw, repository, parentTree, childTree, nullptr),
          "cannot compare two commits");
  const Diff diff(raw);
  git_diff_find_options find;  // set by libgit2's initialiser: its INIT macro names one field
  Require(git_diff_find_options_init(&find, GIT_DIFF_FIND_OPTIONS_VERSION),
          "cannot find renamed files");
  find.flags = GIT_DIFF_FIND_RENAMES;
  Require(git_diff_find_similar(diff.get(), &find), "cannot find renamed files");
  auto renamed = std::make_shared<Paths>(*paths);
  for (size_t d = 0; d < git_diff_num_deltas(diff.get()); ++d) {
    const git_diff_delta* delta = git_diff_get_delta(diff.get(), d);
    if (delta->status != GIT_DELTA_RENAMED) continue;
    for (size_t f : moved) {
      if ((*paths)[f] == delta->new_file.path) (*renamed)[f] = delta->old_file.path;
    }
  }
  // Choice: a file that no similarity found, in a commit that moves it and rewrites every line
  // (a directory moved and its files reformatted), came from the one deleted file of its name.
  auto nameOf = [](const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  for (size_t f : moved) {
    if ((*renamed)[f] != (*paths)[f]) continue;
    const std::string name = nameOf((*paths)[f]);
    const char* from = nullptr;
    size_t candidates = 0;
    for (size_t d = 0; d < git_diff_num_deltas(diff.get()); ++d) {
      const git_diff_delta* delta = git_diff_get_delta(diff.get(), d);
      if (delta->status != GIT_DELTA_DELETED || nameOf(delta->old_file.path) != name) continue;
      from = delta->old_file.path;
      ++candidates;
    }
    if (candidates == 1) (*renamed)[f] = from;
  }
  return renamed;
}

// ---------------------------------------------------------------------------------------------
// The walk.

namespace {

// The parents of `id`, or none with `missing` set when the repository lacks the commit.
std::vector<git_oid> ParentsOf(git_repository* repository, const git_oid& id, bool& missing) {
  git_commit* raw = nullptr;
  const int status = git_commit_lookup(&raw, repository, &id);
  missing = status == GIT_ENOTFOUND;
  if (missing) return {};
  Require(status, "cannot read a commit");
  const Commit commit(raw);
  std::vector<git_oid> parents;
  for (unsigned p = 0; p < git_commit_parentcount(commit.get()); ++p) {
    parents.push_back(*git_commit_parent_id(commit.get(), p));
  }
  return parents;
}

// True when HEAD names a commit: not on a branch yet to be born, as in a repository just made.
bool HasHead(git_repository* repository) {
  git_reference* rawHead = nullptr;
  const int head = git_repository_head(&rawHead, repository);
  if (head == GIT_EUNBORNBRANCH || head == GIT_ENOTFOUND) return false;
  Require(head, "cannot read HEAD");
  git_reference_free(rawHead);
  return true;
}

}  // namespace

// Choice: the walk is done here rather than by git_revwalk, so that a shallow clone whose
// missing commits lie before REV can still be read, and one that lacks a commit the walk needs
// is told apart from a broken repository.
std::vector<git_oid> WalkHistory(git_repository* repository, const HistoryRequest& request) {
  if (!HasHead(repository)) return {};
  const bool shallow = git_repository_is_shallow(repository) == 1;
  OidSet hidden;  // what REV reaches, REV left out
  std::optional<git_oid> since;
  if (!request.since.empty()) {
    git_object* rawSince = nullptr;
    if (git_revparse_single(&rawSince, repository, request.since.c_str()) < 0) {
      throw CheckInputError("--since " + request.since + ": no such revision", false);
    }
    const Object object(rawSince);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT) < 0) {
      throw CheckInputError("--since " + request.since + ": not a commit", false);
    }
    since = *git_object_id(peeled);
    git_object_free(peeled);
    bool missing = false;
    std::vector<git_oid> pending = ParentsOf(repository, *since, missing);
    while (!pending.empty()) {
      const git_oid id = pending.back();
      pending.pop_back();
      if (!hidden.insert(id).second) continue;
      for (const git_oid& parent : ParentsOf(repository, id, missing)) pending.push_back(parent);
    }
  }
  git_oid head;
  Require(git_reference_name_to_id(&head, repository, "HEAD"), "cannot read HEAD");
  // A depth-first walk over the parents: a commit is done after its parents, so the order of
  // completion, reversed, puts children first.
  struct Visit {
    git_oid id;
    std::vector<git_oid> parents;
    size_t next = 0;
  };
  std::vector<git_oid> done;
  OidSet seen;
  std::vector<Visit> stack;
  auto enter = [&](const git_oid& id) {
    if (hidden.count(id) > 0 || !seen.insert(id).second) return;
    bool missing = false;
    std::vector<git_oid> parents = ParentsOf(repository, id, missing);
    if (missing) {
      if (shallow) throw CheckInputError(ShallowMessage(request.directory), false);
      throw std::runtime_error(request.directory +
                               ": the repository lacks a commit of its history");
    }
    if (since && git_oid_equal(&id, &*since)) parents.clear();
    stack.push_back(Visit{id, std::move(parents)});
  };
  enter(head);
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.next < top.parents.size()) {
      const git_oid parent = top.parents[top.next++];
      enter(parent);  // may grow the stack: `top` is not used after it
      continue;
    }
    done.push_back(top.id);
    stack.pop_back();
  }
  std::reverse(done.begin(), done.end());
  return done;
}

std::vector<std::vector<std::string>> TrailerWords(const char* message, const char* name) {
  if (message == nullptr || std::strstr(message, name) == nullptr) return {};
  git_message_trailer_array trailers{};
  if (git_message_trailers(&trailers, message) < 0) return {};  // no trailers to read
  std::vector<std::vector<std::string>> named;
  for (size_t i = 0; i < trailers.count; ++i) {
    if (strcasecmp(trailers.trailers[i].key, name) != 0) continue;
    std::vector<std::string>& words = named.emplace_back();
    std::string word;
    for (const char* c = trailers.trailers[i].value;; ++c) {
      if (*c == '\0' || *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*c == '\0') break;
      } else {
        word += *c;
      }
    }
  }
  git_message_trailer_array_free(&trailers);
  return named;
}

// ---------------------------------------------------------------------------------------------
// The notes of commits.

ShortIds::ShortIds(std::vector<git_oid> ids) : mSorted(std::move(ids)) {
  std::sort(mSorted.begin(), mSorted.end(),
            [](const git_oid& a, const git_oid& b) { return git_oid_cmp(&a, &b) < 0; });
}

std::string ShortIds::Of(const git_oid& id) const {
  char hex[GIT_OID_HEXSZ + 1];
  git_oid_tostr(hex, sizeof hex, &id);
  auto at =
      std::lower_bound(mSorted.begin(), mSorted.end(), id,
                       [](const git_oid& a, const git_oid& b) { return git_oid_cmp(&a, &b) < 0; });
  size_t length = 7;
  auto common = [&hex](const git_oid& other) {
    char otherHex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(otherHex, sizeof otherHex, &other);
    size_t n = 0;
    while (n < GIT_OID_HEXSZ && hex[n] == otherHex[n]) ++n;
    return n;
  };
  if (at != mSorted.begin()) length = std::max(length, common(*(at - 1)) + 1);
  if (at != mSorted.end() && at + 1 != mSorted.end())
    length = std::max(length, common(*(at + 1)) + 1);
  return std::string(hex, std::min<size_t>(length, GIT_OID_HEXSZ));
}

CommitNote NoteOf(git_repository* repository, const git_oid& id, const ShortIds& shortIds) {
  const Commit commit = LookUpCommit(repository, id);
  CommitNote note;
  note.id = shortIds.Of(id);
  note.date = DateOf(git_commit_author(commit.get())->when);
  const char* summary = git_commit_summary(commit.get());
  note.summary = summary != nullptr ? summary : "";
  return note;
}

}  // namespace loc_tool::git
