// The history of a database's files, read from its git repository with libgit2: every commit
// that HEAD reaches is looked at through its tree entries only, the blobs of the files' changes
// are parsed in batches (in parallel), and the texts are compared by the numbers of what the
// parser reads.
#include "check/History.h"

#include <git2.h>
#include <strings.h>  // strcasecmp
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "check/CheckInputError.h"
#include "check/Directives.h"
#include "check/ParsedFile.h"
#include "check/ThreadPool.h"

namespace loc_tool {

namespace {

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
  GitLibrary() {
    git_libgit2_init();
    // Choice: objects are read without hashing them again; a corrupt object gives wrong texts
    // rather than an error, as git itself does for reads.
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    // Choice: libgit2's cache of parsed objects holds at most 16 MB (it allows 256 MB), as the
    // walk reads each commit and tree once or twice, close together; a larger cache grows with
    // the history and gains little.
    git_libgit2_opts(GIT_OPT_SET_CACHE_MAX_SIZE, static_cast<ssize_t>(16 << 20));
  }
  ~GitLibrary() { git_libgit2_shutdown(); }
  GitLibrary(const GitLibrary&) = delete;
  GitLibrary& operator=(const GitLibrary&) = delete;
};

std::string GitMessage() {
  const git_error* error = git_error_last();
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

void Require(int status, const std::string& what) {
  if (status < 0) throw std::runtime_error(what + ": " + GitMessage());
}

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

std::string ShallowMessage(const std::string& directory) {
  return directory +
         ": the repository is a shallow clone, and the history of the database's files needs "
         "commits that it lacks; fetch them with git fetch --unshallow (CI needs the full "
         "history: in GitHub Actions, actions/checkout with fetch-depth: 0), or limit the "
         "history with --since";
}

// ---------------------------------------------------------------------------------------------
// Texts as hashes.

// The value of a key in one version of a file: 0 when the file lacks the key; otherwise the
// number of its text (as the parser reads it, see TextIds) shifted left by two, kPresent, and
// kReviewed when the reviewed comment stands above its entry.
using Values = std::vector<uint64_t>;
constexpr uint64_t kPresent = 2;
constexpr uint64_t kReviewed = 1;

uint64_t HashOf(const KQ_TString& text) {
  // KQ_TString stores a text in one canonical form, so equal texts have equal storage.
  const std::string_view storage(text.StorageBytes(), text.StorageSize());
  return std::hash<std::string_view>()(storage) ^ (text.IsWide() ? 0x9E3779B97F4A7C15ull : 0);
}

// A text's canonical storage and its form: equal exactly for equal texts.
std::string StorageOf(const KQ_TString& text) {
  std::string storage(text.StorageBytes(), text.StorageSize());
  storage += text.IsWide() ? 'w' : 'l';
  return storage;
}

// Every distinct text met in the versions of the files, numbered from 1. Choice: texts are
// compared, never their hashes, so that no text built to collide with another passes for it;
// each distinct text is kept once, which the versions of a file mostly share.
class TextIds {
 public:
  // The numbers of `texts`, in order. Safe on several threads: one lock for the whole batch.
  std::vector<uint64_t> Number(const std::vector<std::string>& texts) {
    std::vector<uint64_t> ids;
    ids.reserve(texts.size());
    const std::lock_guard<std::mutex> lock(mLock);
    for (const std::string& text : texts) {
      ids.push_back(mIds.emplace(text, static_cast<uint64_t>(mIds.size()) + 1).first->second);
    }
    return ids;
  }

 private:
  std::mutex mLock;
  std::unordered_map<std::string, uint64_t> mIds;
};

bool SameText(uint64_t a, uint64_t b) { return (a >> 2) == (b >> 2); }

// The keys that matter, the keys of the files as they are now, each given a slot.
class KeySlots {
 public:
  int32_t Add(const KQ_TString& key) {
    const int32_t found = Find(key);
    if (found >= 0) return found;
    mSlots.emplace(HashOf(key), static_cast<int32_t>(mKeys.size()));
    mKeys.push_back(key);
    return static_cast<int32_t>(mKeys.size() - 1);
  }
  // The slot of `key`, or -1: found by its hash, and the key itself confirmed.
  int32_t Find(const KQ_TString& key) const {
    const auto [begin, end] = mSlots.equal_range(HashOf(key));
    for (auto it = begin; it != end; ++it) {
      if (mKeys[static_cast<size_t>(it->second)] == key) return it->second;
    }
    return -1;
  }
  int32_t Size() const { return static_cast<int32_t>(mKeys.size()); }
  const KQ_TString& Key(int32_t slot) const { return mKeys[static_cast<size_t>(slot)]; }

 private:
  std::unordered_multimap<uint64_t, int32_t> mSlots;
  std::vector<KQ_TString> mKeys;
};

// True when a reviewed comment stands in the block of comment lines right above the line that
// starts at `lineStart`. Choice: any line of that block counts, as for the ignore comments.
bool ReviewedAbove(std::string_view bytes, size_t lineStart) {
  for (const CommentLine& line : CommentsAbove(bytes, lineStart)) {
    if (ReadDirective(CommentText(bytes, line)).verb == DirectiveVerb::kReviewed) return true;
  }
  return false;
}

// Reads the texts of the slots' keys from one version of a file, and whether a reviewed comment
// stands above each.
class ValueReader final : public localization::detail::PropertiesObserver {
 public:
  ValueReader(std::string_view bytes, const KeySlots& slots, Values& values,
              std::vector<std::string>& texts)
      : mBytes(bytes), mSlots(slots), mValues(values), mTexts(texts) {}

  void OnEntry(const KQ_TString& key, const KQ_TString& text,
               const localization::detail::TextPosition& at) override {
    const int32_t slot = mSlots.Find(key);
    if (slot < 0) return;
    // A key given twice keeps its last text.
    mValues[static_cast<size_t>(slot)] =
        kPresent | (ReviewedAbove(mBytes, static_cast<size_t>(at.lineStart)) ? kReviewed : 0);
    mTexts[static_cast<size_t>(slot)] = StorageOf(text);
  }

 private:
  std::string_view mBytes;
  const KeySlots& mSlots;
  Values& mValues;
  std::vector<std::string>& mTexts;
};

Values ReadValues(std::string bytes, const KeySlots& slots, TextIds& ids) {
  Values values(static_cast<size_t>(slots.Size()), 0);
  std::vector<std::string> texts(static_cast<size_t>(slots.Size()));
  localization::detail::TextMap map;
  if (bytes.find("reviewed") == std::string::npos) {
    // No reviewed comment: the parse without an observer, which does not count lines, is cheaper.
    KQ_TMemoryStream stream(std::move(bytes));
    localization::detail::ParseProperties(stream, map);
    KQ_TString text;
    for (int32_t s = 0; s < slots.Size(); ++s) {
      if (!map.Find(slots.Key(s), text)) continue;
      values[static_cast<size_t>(s)] = kPresent;
      texts[static_cast<size_t>(s)] = StorageOf(text);
    }
  } else {
    ValueReader reader(bytes, slots, values, texts);
    KQ_TMemoryStream stream(bytes);  // a copy: the reader looks at the comments of `bytes`
    localization::detail::ParseProperties(stream, map, reader);
  }
  std::vector<std::string> present;
  for (size_t s = 0; s < values.size(); ++s) {
    if (values[s] != 0) present.push_back(std::move(texts[s]));
  }
  const std::vector<uint64_t> numbers = ids.Number(present);
  size_t next = 0;
  for (uint64_t& value : values) {
    if (value != 0) value |= numbers[next++] << 2;
  }
  return values;
}

std::string BlobBytes(git_repository* repository, const git_oid& id) {
  git_blob* raw = nullptr;
  Require(git_blob_lookup(&raw, repository, &id), "cannot read a blob");
  const Blob blob(raw);
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                     static_cast<size_t>(git_blob_rawsize(blob.get())));
}

// ---------------------------------------------------------------------------------------------
// The commits.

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
  const git_oid* BlobAt(const std::string& path) {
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

 private:
  // As Linux follows at most 40 links in the resolution of one path (SYMLOOP_MAX).
  static constexpr int kMaxLinks = 40;

  // Puts the components of `path` onto `pending`, so that the first is taken next.
  static void PushComponents(const std::string& path, std::vector<std::string>& pending) {
    std::vector<std::string> components;
    for (size_t start = 0;;) {
      const size_t slash = path.find('/', start);
      components.push_back(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    pending.insert(pending.end(), components.rbegin(), components.rend());
  }

  const git_tree* Subtree(const std::string& directory) {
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

  git_repository* mRepository;
  const git_tree* mRoot;
  std::unordered_map<std::string, Tree> mSubtrees;
};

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

using Paths = std::vector<std::string>;  // per followed file: its path in a commit

// Where the files of `paths` (in `child`) were in `parent`: at the same path where the parent
// has one, otherwise where the diff from the parent, with rename detection, says they came
// from (a file added in the child keeps its path).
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

// One commit of the walk, or the work tree after the last one.
struct Node {
  git_oid id{};
  std::vector<int32_t> parents;  // indices of the walk; parents outside it are left out
  std::vector<int32_t> blobs;    // per followed file: index of its blob, or -1 where it lacks one
  std::set<std::pair<int32_t, int32_t>> reviewed;  // (file, slot) that a trailer names
};

// The blobs met, each once: its id, and for the work tree's own files their content.
// A blob is read for the keys of one database (its group): the same bytes in the files of two
// databases are two entries.
struct BlobTable {
  std::vector<git_oid> ids;
  std::vector<int32_t> groups;
  std::vector<const std::string*> contents;  // nullptr: read from the repository
  struct Place {
    git_oid id;
    int32_t group;
  };
  struct PlaceHash {
    size_t operator()(const Place& p) const noexcept {
      return OidHash()(p.id) ^ (static_cast<size_t>(p.group) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct PlaceEqual {
    bool operator()(const Place& a, const Place& b) const noexcept {
      return a.group == b.group && OidEqual()(a.id, b.id);
    }
  };
  std::unordered_map<Place, int32_t, PlaceHash, PlaceEqual> index;

  int32_t Intern(const git_oid& id, int32_t group, const std::string* content = nullptr) {
    auto [it, inserted] = index.emplace(Place{id, group}, static_cast<int32_t>(ids.size()));
    if (inserted) {
      ids.push_back(id);
      groups.push_back(group);
      contents.push_back(content);
    }
    return it->second;
  }
};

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

std::string BytesOf(git_repository* repository, const BlobTable& blobs, size_t blob) {
  return blobs.contents[blob] != nullptr ? *blobs.contents[blob]
                                         : BlobBytes(repository, blobs.ids[blob]);
}

std::string DateOf(const git_time& when) {
  const std::time_t local = static_cast<std::time_t>(when.time + int64_t{when.offset} * 60);
  std::tm parts{};
  gmtime_r(&local, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// The commits of a walk by id, to give each its short id: its first 7 hex digits, or as many
// more as tell it from every other commit of the walk. Choice: unique among the walk's commits,
// which is what a reader of the history meets; git_object_short_id, unique among all objects,
// costs a search of the object database per commit.
class ShortIds {
 public:
  explicit ShortIds(std::vector<git_oid> ids) : mSorted(std::move(ids)) {
    std::sort(mSorted.begin(), mSorted.end(),
              [](const git_oid& a, const git_oid& b) { return git_oid_cmp(&a, &b) < 0; });
  }

  std::string Of(const git_oid& id) const {
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &id);
    auto at = std::lower_bound(
        mSorted.begin(), mSorted.end(), id,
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

 private:
  std::vector<git_oid> mSorted;
};

CommitNote NoteOf(git_repository* repository, const git_oid& id, const ShortIds& shortIds) {
  const Commit commit = LookUpCommit(repository, id);
  CommitNote note;
  note.id = shortIds.Of(id);
  note.date = DateOf(git_commit_author(commit.get())->when);
  const char* summary = git_commit_summary(commit.get());
  note.summary = summary != nullptr ? summary : "";
  return note;
}

// The slot of each key that a "Loc-Reviewed: LOCALE KEY..." trailer of `message` names, for
// every followed file of that locale (file f has the slots slots[group[f]]). Choice: the locale
// is written as in the file names.
void ReadTrailers(const char* message, const std::vector<std::string>& locales,
                  const std::vector<KeySlots>& slots, const std::vector<int32_t>& group,
                  Node& node) {
  if (message == nullptr || std::strstr(message, kReviewedTrailer) == nullptr) return;
  git_message_trailer_array trailers{};
  if (git_message_trailers(&trailers, message) < 0) return;  // no trailers to read
  for (size_t i = 0; i < trailers.count; ++i) {
    if (strcasecmp(trailers.trailers[i].key, kReviewedTrailer) != 0) continue;
    std::vector<std::string> words;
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
    for (size_t w = 1; w < words.size(); ++w) {
      const icu::UnicodeString key = icu::UnicodeString::fromUTF8(words[w]);
      const KQ_TString named(key.getBuffer(), key.length());
      for (size_t f = 0; f < locales.size(); ++f) {
        if (locales[f] != words[0]) continue;
        const int32_t slot = slots[static_cast<size_t>(group[f])].Find(named);
        if (slot >= 0) node.reviewed.emplace(static_cast<int32_t>(f), slot);
      }
    }
  }
  git_message_trailer_array_free(&trailers);
}

using OidSet = std::unordered_set<git_oid, OidHash, OidEqual>;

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

// The commits that HEAD reaches, children before parents. With --since REV, REV is the oldest
// commit of the walk, and what REV reaches besides is left out, also where a merge reaches it.
// Choice: the walk is done here rather than by git_revwalk, so that a shallow clone whose
// missing commits lie before REV can still be read, and one that lacks a commit the walk needs
// is told apart from a broken repository.
std::vector<git_oid> WalkHistory(git_repository* repository, const HistoryRequest& request) {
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

}  // namespace

OutdatedTranslations FindOutdatedTranslations(const HistoryRequest& given, const FileSet& files,
                                              const std::vector<TranslationFile>& translations) {
  namespace fs = std::filesystem;
  HistoryRequest request = given;  // the directory as messages name it: without a final '/'
  while (request.directory.size() > 1 && request.directory.back() == '/') {
    request.directory.pop_back();
  }
  const GitLibrary library;
  git_repository* rawRepository = nullptr;
  const int opened = git_repository_open_ext(&rawRepository, request.directory.c_str(), 0, nullptr);
  if (opened == GIT_ENOTFOUND) {
    throw CheckInputError(request.directory +
                              ": not in a git repository; --history reads the history of the "
                              "database's files from the repository that holds them",
                          false);
  }
  Require(opened, request.directory + ": cannot open its git repository");
  const Repository repository(rawRepository);
  git_repository* repo = repository.get();
  const char* workdir = git_repository_workdir(repo);
  if (workdir == nullptr)
    throw CheckInputError(request.directory + ": in a bare repository", false);
  std::error_code error;
  const fs::path relative =
      fs::canonical(request.directory, error).lexically_relative(fs::canonical(workdir, error));
  std::string prefix = relative.generic_string();
  prefix = prefix == "." || prefix.empty() ? "" : prefix + "/";

  // The followed files: every base and translation file named, each once.
  std::vector<std::string> names;
  std::vector<std::string> locales;  // per followed file; empty for a base file
  auto follow = [&](const std::string& name, const std::string& locale) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int32_t>(it - names.begin());
    names.push_back(name);
    locales.push_back(locale);
    return static_cast<int32_t>(names.size() - 1);
  };
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (translation, base)
  for (const TranslationFile& translation : translations) {
    const int32_t t = follow(translation.file, translation.locale);
    pairs.emplace_back(t, follow(translation.base, ""));
  }
  std::map<std::string, const std::string*> current;
  for (const auto& [name, bytes] : files) current[name] = &bytes;

  // The keys that matter: those of the files now, with their current texts, in one set of slots
  // per database (a base file and its translations), so that a version of a file holds values
  // for the keys of its own database alone.
  std::vector<int32_t> group(names.size(), -1);
  int32_t groups = 0;
  for (const auto& [t, b] : pairs) {
    if (group[static_cast<size_t>(b)] < 0) group[static_cast<size_t>(b)] = groups++;
    group[static_cast<size_t>(t)] = group[static_cast<size_t>(b)];
  }
  std::vector<KeySlots> slotsOf(static_cast<size_t>(groups));
  auto slotsOfFile = [&](size_t f) -> KeySlots& { return slotsOf[static_cast<size_t>(group[f])]; };
  std::vector<localization::detail::TextMap> now(names.size());
  for (size_t f = 0; f < names.size(); ++f) {
    auto it = current.find(names[f]);
    if (it == current.end()) continue;
    KQ_TMemoryStream stream(*it->second);
    localization::detail::ParseProperties(stream, now[f]);
    KeySlots& slots = slotsOfFile(f);
    now[f].ForEachInOrder([&slots](const KQ_TString& key, const KQ_TString&) { slots.Add(key); });
  }

  // The walk: the commits that HEAD reaches, children before parents, as far as --since.
  std::vector<Node> nodes;
  git_reference* rawHead = nullptr;
  const int head = git_repository_head(&rawHead, repo);
  if (head != GIT_EUNBORNBRANCH && head != GIT_ENOTFOUND) {
    Require(head, "cannot read HEAD");
    git_reference_free(rawHead);
    for (const git_oid& id : WalkHistory(repo, request)) {
      Node node;
      node.id = id;
      nodes.push_back(std::move(node));
    }
  }
  std::unordered_map<git_oid, int32_t, OidHash, OidEqual> indexOf;
  for (size_t i = 0; i < nodes.size(); ++i) indexOf.emplace(nodes[i].id, static_cast<int32_t>(i));

  // Each commit's blobs of the files, the files followed through renames, newest first.
  BlobTable blobs;
  std::vector<std::shared_ptr<const Paths>> pathsOf(nodes.size());
  if (!nodes.empty()) {
    auto paths = std::make_shared<Paths>();
    for (const std::string& name : names) paths->push_back(prefix + name);
    pathsOf[0] = std::move(paths);
  }
  // The parents that a child loaded, until their own turn: a commit is read once.
  std::unordered_map<int32_t, std::unique_ptr<LoadedCommit>> loaded;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node& node = nodes[i];
    std::unique_ptr<LoadedCommit> mine;
    auto early = loaded.find(static_cast<int32_t>(i));
    if (early != loaded.end()) {
      mine = std::move(early->second);
      loaded.erase(early);
    } else {
      mine = std::make_unique<LoadedCommit>(repo, node.id);
    }
    const git_commit* commit = mine->commit.get();
    TreeReader& reader = mine->reader;
    const Paths& paths = *pathsOf[i];
    for (size_t f = 0; f < paths.size(); ++f) {
      const git_oid* blob = reader.BlobAt(paths[f]);
      node.blobs.push_back(blob == nullptr ? -1 : blobs.Intern(*blob, group[f]));
    }
    ReadTrailers(git_commit_message(commit), locales, slotsOf, group, node);
    for (unsigned p = 0; p < git_commit_parentcount(commit); ++p) {
      auto parent = indexOf.find(*git_commit_parent_id(commit, p));
      if (parent == indexOf.end()) continue;  // before --since
      node.parents.push_back(parent->second);
      std::shared_ptr<const Paths>& parentPaths = pathsOf[static_cast<size_t>(parent->second)];
      if (parentPaths) continue;  // a later child said where the files were
      auto& parentCommit = loaded[parent->second];
      parentCommit = std::make_unique<LoadedCommit>(repo, parent->first);
      parentPaths = PathsInParent(repo, pathsOf[i], reader, mine->tree.get(), parentCommit->reader,
                                  parentCommit->tree.get());
    }
    pathsOf[i].reset();
  }

  // The work tree, one more change on top of HEAD.
  Node workTree;
  if (!nodes.empty()) workTree.parents.push_back(0);
  for (size_t f = 0; f < names.size(); ++f) {
    auto it = current.find(names[f]);
    if (it == current.end()) {
      workTree.blobs.push_back(-1);
      continue;
    }
    git_oid id;
    Require(git_odb_hash(&id, it->second->data(), it->second->size(), GIT_OBJECT_BLOB),
            "cannot hash " + names[f]);
    workTree.blobs.push_back(blobs.Intern(id, group[f], it->second));
  }
  nodes.push_back(std::move(workTree));
  const auto workTreeIndex = static_cast<int32_t>(nodes.size() - 1);

  // Parents before children: for each file and key, its value and the commit that gave it that
  // value, and for a translation its base's value in that commit. A commit that keeps the file of
  // its first parent keeps that parent's answers whole; a commit's answers are let go once its
  // children have theirs, so that they are held for the commits of the walk's front alone.
  struct Answer {
    uint64_t value = 0;  // the key's value here (see Values)
    uint64_t then = 0;   // of a translation: its base's value in the commit `from`
    int32_t from = -1;   // the node that gave the key its value
  };
  using Answers = std::shared_ptr<const std::vector<Answer>>;
  const std::string gitDirectory = git_repository_path(repo);
  TextIds textIds;
  std::vector<Values> absent;  // per group: a file without any of its keys
  for (const KeySlots& slots : slotsOf) absent.emplace_back(static_cast<size_t>(slots.Size()), 0);
  std::vector<int32_t> baseOf(names.size(), -1);  // per translation: its base file
  for (const auto& [t, b] : pairs) baseOf[static_cast<size_t>(t)] = b;
  std::vector<std::vector<Answers>> intro(nodes.size());
  std::vector<int32_t> children(nodes.size(), 0);
  for (const Node& node : nodes) {
    for (int32_t p : node.parents) ++children[static_cast<size_t>(p)];
  }
  const size_t fileCount = names.size();
  // The commits oldest first (the walk's order reversed), then the work tree.
  auto nodeAt = [workTreeIndex](int32_t n) {
    return n == workTreeIndex ? workTreeIndex : workTreeIndex - 1 - n;
  };
  auto named = [](const Node& node, size_t f) {
    return std::any_of(node.reviewed.begin(), node.reviewed.end(),
                       [f](const auto& r) { return r.first == static_cast<int32_t>(f); });
  };
  // True when node's file f takes its first parent's answers whole.
  auto keeps = [&](const Node& node, size_t f) {
    return !node.parents.empty() && !named(node, f) &&
           nodes[static_cast<size_t>(node.parents[0])].blobs[f] == node.blobs[f];
  };
  // Choice: the blobs are parsed (in parallel) a batch of this many at a time, and let go after
  // the batch's commits, so that memory holds the values of one batch and not of the history; a
  // blob that a later batch meets again is parsed again.
  constexpr size_t kBatchBlobs = 256;
  std::vector<int32_t> wanted;                   // the batch's blobs
  std::unordered_map<int32_t, size_t> wantedAt;  // blob -> its index in `wanted`
  std::vector<Values> parsed;                    // the values of `wanted`
  for (int32_t n = 0; n <= workTreeIndex;) {
    wanted.clear();
    wantedAt.clear();
    int32_t end = n;
    for (; end <= workTreeIndex && wanted.size() < kBatchBlobs; ++end) {
      const Node& node = nodes[static_cast<size_t>(nodeAt(end))];
      for (size_t f = 0; f < fileCount; ++f) {
        const int32_t blob = node.blobs[f];
        if (blob < 0 || keeps(node, f)) continue;
        if (wantedAt.emplace(blob, wanted.size()).second) wanted.push_back(blob);
      }
    }
    parsed.assign(wanted.size(), Values());
    OnThreads(gitDirectory, request.jobs, wanted.size(), [&](git_repository* own, size_t i) {
      const auto blob = static_cast<size_t>(wanted[i]);
      parsed[i] = ReadValues(BytesOf(own, blobs, blob),
                             slotsOf[static_cast<size_t>(blobs.groups[blob])], textIds);
    });
    for (; n < end; ++n) {
      const int32_t at = nodeAt(n);
      const Node& node = nodes[static_cast<size_t>(at)];
      std::vector<Answers>& mine = intro[static_cast<size_t>(at)];
      mine.resize(fileCount);
      // The base files first: a translation that takes its text here takes its base's value.
      for (const bool ofTranslations : {false, true}) {
        for (size_t f = 0; f < fileCount; ++f) {
          const bool translation = !locales[f].empty();
          if (translation != ofTranslations) continue;
          if (keeps(node, f)) {
            mine[f] = intro[static_cast<size_t>(node.parents[0])][f];
            continue;
          }
          const int32_t blob = node.blobs[f];
          const Values& own =
              blob < 0 ? absent[static_cast<size_t>(group[f])] : parsed[wantedAt.at(blob)];
          const bool isNamed = named(node, f);
          auto answers = std::make_shared<std::vector<Answer>>(own.size());
          for (size_t s = 0; s < own.size(); ++s) {
            const uint64_t value = own[s];
            if (value == 0) continue;
            Answer& answer = (*answers)[s];
            answer.value = value;
            answer.from = at;
            bool held = false;
            if (!isNamed ||
                node.reviewed.count({static_cast<int32_t>(f), static_cast<int32_t>(s)}) == 0) {
              for (int32_t p : node.parents) {
                const Answer& before = (*intro[static_cast<size_t>(p)][f])[s];
                // A parent holds the value when it has the same text; for a translation, a
                // reviewed comment that the parent lacks makes this commit its change.
                held =
                    before.value != 0 && SameText(value, before.value) &&
                    (!translation || (value & kReviewed) == 0 || (before.value & kReviewed) != 0);
                if (held) {
                  answer.from = before.from;
                  answer.then = before.then;
                  break;
                }
              }
            }
            if (!held && translation) {
              answer.then = (*mine[static_cast<size_t>(baseOf[f])])[s].value;
            }
          }
          mine[f] = std::move(answers);
        }
      }
      for (int32_t p : node.parents) {
        if (--children[static_cast<size_t>(p)] == 0) {
          std::vector<Answers>().swap(intro[static_cast<size_t>(p)]);
        }
      }
    }
  }

  // The findings: a translation whose base text differs from the one of its change.
  struct Finding {
    int32_t translation;
    int32_t base;
    int32_t slot;
    uint64_t then;       // the base text's value when the translation took its text
    int32_t baseChange;  // the node that gave the base text its value now
    int32_t change;      // the node that gave the translation its text
  };
  std::vector<Finding> findings;
  const std::vector<Answers>& last = intro[static_cast<size_t>(workTreeIndex)];
  for (const auto& [t, b] : pairs) {
    const std::vector<Answer>& translation = *last[static_cast<size_t>(t)];
    const std::vector<Answer>& base = *last[static_cast<size_t>(b)];
    for (size_t s = 0; s < translation.size(); ++s) {
      if (translation[s].value == 0 || base[s].value == 0) continue;
      const uint64_t then = translation[s].then;
      if (then != 0 && SameText(then, base[s].value)) continue;
      findings.push_back(
          Finding{t, b, static_cast<int32_t>(s), then, base[s].from, translation[s].from});
    }
  }

  // The old base texts, for the messages: the blob of the base file in the commit of the
  // translation's change holds the text, and each such blob is read once.
  std::vector<int32_t> readers;  // blobs to read the old texts from
  std::vector<int32_t> readerOf(findings.size(), -1);
  std::unordered_map<int32_t, int32_t> readerOfBlob;
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    if (finding.then == 0) continue;
    const int32_t blob =
        nodes[static_cast<size_t>(finding.change)].blobs[static_cast<size_t>(finding.base)];
    auto [it, added] = readerOfBlob.emplace(blob, static_cast<int32_t>(readers.size()));
    if (added) readers.push_back(blob);
    readerOf[i] = it->second;
  }
  // Only the texts sought are kept, not the whole of each blob read.
  std::vector<std::vector<size_t>> findingsOf(readers.size());
  for (size_t i = 0; i < findings.size(); ++i) {
    if (readerOf[i] >= 0) findingsOf[static_cast<size_t>(readerOf[i])].push_back(i);
  }
  std::vector<KQ_TString> oldTexts(findings.size());
  OnThreads(gitDirectory, request.jobs, readers.size(), [&](git_repository* own, size_t r) {
    KQ_TMemoryStream stream(BytesOf(own, blobs, static_cast<size_t>(readers[r])));
    localization::detail::TextMap map;
    localization::detail::ParseProperties(stream, map);
    for (size_t i : findingsOf[r]) {
      const Finding& finding = findings[i];
      map.Find(slotsOfFile(static_cast<size_t>(finding.base)).Key(finding.slot), oldTexts[i]);
    }
  });

  OutdatedTranslations outdated;
  std::map<int32_t, CommitNote> notes;
  std::vector<git_oid> walked;
  for (int32_t n = 0; n < workTreeIndex; ++n) walked.push_back(nodes[static_cast<size_t>(n)].id);
  const ShortIds shortIds(std::move(walked));
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const KQ_TString& key = slotsOfFile(static_cast<size_t>(finding.base)).Key(finding.slot);
    OutdatedTranslation found;
    now[static_cast<size_t>(finding.base)].Find(key, found.baseNow);
    if (readerOf[i] >= 0) found.baseThen = oldTexts[i];
    if (finding.baseChange != workTreeIndex) {
      auto note = notes.find(finding.baseChange);
      if (note == notes.end()) {
        note =
            notes
                .emplace(finding.baseChange,
                         NoteOf(repo, nodes[static_cast<size_t>(finding.baseChange)].id, shortIds))
                .first;
      }
      found.change = note->second;
    }
    outdated.emplace(std::make_pair(names[static_cast<size_t>(finding.translation)], key),
                     std::move(found));
  }
  return outdated;
}

}  // namespace loc_tool
