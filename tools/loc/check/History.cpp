// The history of a database's files, read from its git repository: every commit that HEAD
// reaches is looked at through its tree entries only, the blobs of the files' changes are parsed
// in batches (in parallel), and the texts are compared by the numbers of what the parser reads.
#include "check/History.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PropertiesParser.h"
#include "TextMap.h"
#include "check/GitHistory.h"
#include "check/HistoryTexts.h"

namespace loc_tool {

namespace {

using history::KeySlots;
using history::Values;

// ---------------------------------------------------------------------------------------------
// The files followed.

// Every base and translation file named, each once, with the keys that matter: those of the
// files now, with their current texts, in one set of slots per database (a base file and its
// translations), so that a version of a file holds values for the keys of its own database alone.
struct FollowedFiles {
  std::vector<std::string> names;
  std::vector<std::string> locales;                   // per file; empty for a base file
  std::vector<std::pair<int32_t, int32_t>> pairs;     // (translation, base)
  std::vector<int32_t> baseOf;                        // per translation: its base file
  std::vector<int32_t> group;                         // per file: its database
  std::vector<KeySlots> slotsOf;                      // per database
  std::vector<localization::detail::TextMap> now;     // per file: its texts now
  std::map<std::string, const std::string*> current;  // file name -> its bytes now

  size_t Count() const { return names.size(); }
  const KeySlots& SlotsOfFile(size_t f) const { return slotsOf[static_cast<size_t>(group[f])]; }
};

FollowedFiles FollowFiles(const FileSet& files, const std::vector<TranslationFile>& translations) {
  FollowedFiles followed;
  auto follow = [&followed](const std::string& name, const std::string& locale) {
    std::vector<std::string>& names = followed.names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int32_t>(it - names.begin());
    names.push_back(name);
    followed.locales.push_back(locale);
    return static_cast<int32_t>(names.size() - 1);
  };
  for (const TranslationFile& translation : translations) {
    const int32_t t = follow(translation.file, translation.locale);
    followed.pairs.emplace_back(t, follow(translation.base, ""));
  }
  for (const auto& [name, bytes] : files) followed.current[name] = &bytes;

  followed.group.assign(followed.Count(), -1);
  followed.baseOf.assign(followed.Count(), -1);
  int32_t groups = 0;
  for (const auto& [t, b] : followed.pairs) {
    int32_t& base = followed.group[static_cast<size_t>(b)];
    if (base < 0) base = groups++;
    followed.group[static_cast<size_t>(t)] = base;
    followed.baseOf[static_cast<size_t>(t)] = b;
  }
  followed.slotsOf.resize(static_cast<size_t>(groups));
  followed.now.resize(followed.Count());
  for (size_t f = 0; f < followed.Count(); ++f) {
    auto it = followed.current.find(followed.names[f]);
    if (it == followed.current.end()) continue;
    KQ_TMemoryStream stream(*it->second);
    localization::detail::ParseProperties(stream, followed.now[f]);
    KeySlots& slots = followed.slotsOf[static_cast<size_t>(followed.group[f])];
    followed.now[f].ForEachInOrder(
        [&slots](const KQ_TString& key, const KQ_TString&) { slots.Add(key); });
  }
  return followed;
}

// ---------------------------------------------------------------------------------------------
// The commits and their blobs.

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
      return git::OidHash()(p.id) ^ (static_cast<size_t>(p.group) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct PlaceEqual {
    bool operator()(const Place& a, const Place& b) const noexcept {
      return a.group == b.group && git::OidEqual()(a.id, b.id);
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

std::string BytesOf(git_repository* repository, const BlobTable& blobs, size_t blob) {
  return blobs.contents[blob] != nullptr ? *blobs.contents[blob]
                                         : git::BlobBytes(repository, blobs.ids[blob]);
}

// The history of the followed files: the commits of the walk, children before parents, then the
// work tree, one more change on top of HEAD; and the blobs that they hold.
struct FileHistory {
  std::vector<Node> nodes;
  BlobTable blobs;

  int32_t WorkTree() const { return static_cast<int32_t>(nodes.size() - 1); }
};

// The commits that HEAD reaches, children before parents, as far as --since.
std::vector<Node> WalkNodes(git_repository* repository, const HistoryRequest& request) {
  std::vector<Node> nodes;
  for (const git_oid& id : git::WalkHistory(repository, request)) {
    Node node;
    node.id = id;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// The slot of each key that a "Loc-Reviewed: LOCALE KEY..." trailer of `message` names, for
// every followed file of that locale. Choice: the locale is written as in the file names.
void ReadTrailers(const char* message, const FollowedFiles& followed, Node& node) {
  for (const std::vector<std::string>& words : git::TrailerWords(message, kReviewedTrailer)) {
    for (size_t w = 1; w < words.size(); ++w) {
      const icu::UnicodeString key = icu::UnicodeString::fromUTF8(words[w]);
      const KQ_TString named(key.getBuffer(), key.length());
      for (size_t f = 0; f < followed.Count(); ++f) {
        if (followed.locales[f] != words[0]) continue;
        const int32_t slot = followed.SlotsOfFile(f).Find(named);
        if (slot >= 0) node.reviewed.emplace(static_cast<int32_t>(f), slot);
      }
    }
  }
}

// Each commit's blobs of the files, the files followed through renames from `prefix` (the
// database directory in the work tree) at HEAD, newest first; its trailers and its parents.
void ReadCommits(git_repository* repository, const std::string& prefix,
                 const FollowedFiles& followed, FileHistory& history) {
  std::vector<Node>& nodes = history.nodes;
  std::unordered_map<git_oid, int32_t, git::OidHash, git::OidEqual> indexOf;
  for (size_t i = 0; i < nodes.size(); ++i) indexOf.emplace(nodes[i].id, static_cast<int32_t>(i));
  std::vector<std::shared_ptr<const git::Paths>> pathsOf(nodes.size());
  if (!nodes.empty()) {
    auto paths = std::make_shared<git::Paths>();
    for (const std::string& name : followed.names) paths->push_back(prefix + name);
    pathsOf[0] = std::move(paths);
  }
  // The parents that a child loaded, until their own turn: a commit is read once.
  std::unordered_map<int32_t, std::unique_ptr<git::LoadedCommit>> loaded;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node& node = nodes[i];
    std::unique_ptr<git::LoadedCommit> mine;
    auto early = loaded.find(static_cast<int32_t>(i));
    if (early != loaded.end()) {
      mine = std::move(early->second);
      loaded.erase(early);
    } else {
      mine = std::make_unique<git::LoadedCommit>(repository, node.id);
    }
    const git_commit* commit = mine->commit.get();
    git::TreeReader& reader = mine->reader;
    const git::Paths& paths = *pathsOf[i];
    for (size_t f = 0; f < paths.size(); ++f) {
      const git_oid* blob = reader.BlobAt(paths[f]);
      node.blobs.push_back(blob == nullptr ? -1 : history.blobs.Intern(*blob, followed.group[f]));
    }
    ReadTrailers(git_commit_message(commit), followed, node);
    for (unsigned p = 0; p < git_commit_parentcount(commit); ++p) {
      auto parent = indexOf.find(*git_commit_parent_id(commit, p));
      if (parent == indexOf.end()) continue;  // before --since
      node.parents.push_back(parent->second);
      std::shared_ptr<const git::Paths>& parentPaths = pathsOf[static_cast<size_t>(parent->second)];
      if (parentPaths) continue;  // a later child said where the files were
      auto& parentCommit = loaded[parent->second];
      parentCommit = std::make_unique<git::LoadedCommit>(repository, parent->first);
      parentPaths = git::PathsInParent(repository, pathsOf[i], reader, mine->tree.get(),
                                       parentCommit->reader, parentCommit->tree.get());
    }
    pathsOf[i].reset();
  }
}

// The work tree, one more change on top of HEAD, as the last node.
void AddWorkTree(const FollowedFiles& followed, FileHistory& history) {
  Node workTree;
  if (!history.nodes.empty()) workTree.parents.push_back(0);
  for (size_t f = 0; f < followed.Count(); ++f) {
    auto it = followed.current.find(followed.names[f]);
    if (it == followed.current.end()) {
      workTree.blobs.push_back(-1);
      continue;
    }
    const git_oid id = git::BlobIdOf(*it->second, followed.names[f]);
    workTree.blobs.push_back(history.blobs.Intern(id, followed.group[f], it->second));
  }
  history.nodes.push_back(std::move(workTree));
}

// ---------------------------------------------------------------------------------------------
// Where each text came from.

struct Answer {
  uint64_t value = 0;  // the key's value here (see Values)
  uint64_t then = 0;   // of a translation: its base's value in the commit `from`
  int32_t from = -1;   // the node that gave the key its value
};
using Answers = std::shared_ptr<const std::vector<Answer>>;  // per slot of a file

// Parents before children: for each file and key, its value and the commit that gave it that
// value, and for a translation its base's value in that commit. A commit that keeps the file of
// its first parent keeps that parent's answers whole; a commit's answers are let go once its
// children have theirs, so that they are held for the commits of the walk's front alone.
class AnswerTrace {
 public:
  AnswerTrace(const FollowedFiles& followed, const FileHistory& history)
      : mFollowed(followed),
        mNodes(history.nodes),
        mBlobs(history.blobs),
        mWorkTree(history.WorkTree()),
        mAnswers(mNodes.size()),
        mChildren(mNodes.size(), 0) {
    for (const KeySlots& slots : followed.slotsOf) {
      mAbsent.emplace_back(static_cast<size_t>(slots.Size()), 0);
    }
    for (const Node& node : mNodes) {
      for (int32_t p : node.parents) ++mChildren[static_cast<size_t>(p)];
    }
  }

  // The answers of the work tree, per file; the blobs are read on up to `jobs` threads, each
  // opening the repository at `gitDirectory`.
  std::vector<Answers> Run(const std::string& gitDirectory, int32_t jobs) {
    for (int32_t n = 0; n <= mWorkTree;) {
      const int32_t end = NextBatch(n);
      mParsed.assign(mWanted.size(), Values());
      git::OnThreads(gitDirectory, jobs, mWanted.size(), [&](git_repository* own, size_t i) {
        const auto blob = static_cast<size_t>(mWanted[i]);
        mParsed[i] = history::ReadValues(
            BytesOf(own, mBlobs, blob), mFollowed.slotsOf[static_cast<size_t>(mBlobs.groups[blob])],
            mTextIds);
      });
      for (; n < end; ++n) AnswerNode(NodeAt(n));
    }
    return std::move(mAnswers[static_cast<size_t>(mWorkTree)]);
  }

 private:
  // Choice: the blobs are parsed (in parallel) a batch of this many at a time, and let go after
  // the batch's commits, so that memory holds the values of one batch and not of the history; a
  // blob that a later batch meets again is parsed again.
  static constexpr size_t kBatchBlobs = 256;

  // The node of the n-th step: the commits oldest first (the walk's order reversed), then the
  // work tree.
  int32_t NodeAt(int32_t n) const { return n == mWorkTree ? mWorkTree : mWorkTree - 1 - n; }

  // True when a trailer of `node` names a key of file f.
  static bool Named(const Node& node, size_t f) {
    return std::any_of(node.reviewed.begin(), node.reviewed.end(),
                       [f](const auto& r) { return r.first == static_cast<int32_t>(f); });
  }

  // True when node's file f takes its first parent's answers whole.
  bool Keeps(const Node& node, size_t f) const {
    return !node.parents.empty() && !Named(node, f) &&
           mNodes[static_cast<size_t>(node.parents[0])].blobs[f] == node.blobs[f];
  }

  // Gathers in mWanted the blobs to parse for the steps from `n` on, up to a batch of them;
  // gives the step after the batch's last.
  int32_t NextBatch(int32_t n) {
    mWanted.clear();
    mWantedAt.clear();
    int32_t end = n;
    for (; end <= mWorkTree && mWanted.size() < kBatchBlobs; ++end) {
      const Node& node = mNodes[static_cast<size_t>(NodeAt(end))];
      for (size_t f = 0; f < mFollowed.Count(); ++f) {
        const int32_t blob = node.blobs[f];
        if (blob < 0 || Keeps(node, f)) continue;
        if (mWantedAt.emplace(blob, mWanted.size()).second) mWanted.push_back(blob);
      }
    }
    return end;
  }

  // The answers of node `at`, from its parents' and its parsed blobs; then lets go of the
  // parents' whose children all have theirs.
  void AnswerNode(int32_t at) {
    const Node& node = mNodes[static_cast<size_t>(at)];
    std::vector<Answers>& mine = mAnswers[static_cast<size_t>(at)];
    mine.resize(mFollowed.Count());
    // The base files first: a translation that takes its text here takes its base's value.
    for (const bool ofTranslations : {false, true}) {
      for (size_t f = 0; f < mFollowed.Count(); ++f) {
        const bool translation = !mFollowed.locales[f].empty();
        if (translation != ofTranslations) continue;
        if (Keeps(node, f)) {
          mine[f] = mAnswers[static_cast<size_t>(node.parents[0])][f];
          continue;
        }
        mine[f] = AnswerFile(at, f, translation, mine);
      }
    }
    for (int32_t p : node.parents) {
      if (--mChildren[static_cast<size_t>(p)] == 0) {
        std::vector<Answers>().swap(mAnswers[static_cast<size_t>(p)]);
      }
    }
  }

  // The answers of file f in node `at`, whose version of the file differs from its first
  // parent's (or that a trailer names); `mine` holds the node's answers for its base files.
  Answers AnswerFile(int32_t at, size_t f, bool translation,
                     const std::vector<Answers>& mine) const {
    const Node& node = mNodes[static_cast<size_t>(at)];
    const int32_t blob = node.blobs[f];
    const Values& own =
        blob < 0 ? mAbsent[static_cast<size_t>(mFollowed.group[f])] : mParsed[mWantedAt.at(blob)];
    const bool isNamed = Named(node, f);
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
          const Answer& before = (*mAnswers[static_cast<size_t>(p)][f])[s];
          // A parent holds the value when it has the same text; for a translation, a reviewed
          // comment that the parent lacks makes this commit its change.
          held = before.value != 0 && history::SameText(value, before.value) &&
                 (!translation || (value & history::kReviewed) == 0 ||
                  (before.value & history::kReviewed) != 0);
          if (held) {
            answer.from = before.from;
            answer.then = before.then;
            break;
          }
        }
      }
      if (!held && translation) {
        answer.then = (*mine[static_cast<size_t>(mFollowed.baseOf[f])])[s].value;
      }
    }
    return answers;
  }

  const FollowedFiles& mFollowed;
  const std::vector<Node>& mNodes;
  const BlobTable& mBlobs;
  const int32_t mWorkTree;
  history::TextIds mTextIds;
  std::vector<Values> mAbsent;                    // per group: a file without any of its keys
  std::vector<std::vector<Answers>> mAnswers;     // per node: its answers, per file
  std::vector<int32_t> mChildren;                 // per node: its children yet to be answered
  std::vector<int32_t> mWanted;                   // the batch's blobs
  std::unordered_map<int32_t, size_t> mWantedAt;  // blob -> its index in mWanted
  std::vector<Values> mParsed;                    // the values of mWanted
};

// ---------------------------------------------------------------------------------------------
// The findings.

// A translation whose base text differs from the one of its change.
struct Finding {
  int32_t translation;
  int32_t base;
  int32_t slot;
  uint64_t then;       // the base text's value when the translation took its text
  int32_t baseChange;  // the node that gave the base text its value now
  int32_t change;      // the node that gave the translation its text
};

// The findings among `last`, the work tree's answers.
std::vector<Finding> FindChangedBases(const FollowedFiles& followed,
                                      const std::vector<Answers>& last) {
  std::vector<Finding> findings;
  for (const auto& [t, b] : followed.pairs) {
    const std::vector<Answer>& translation = *last[static_cast<size_t>(t)];
    const std::vector<Answer>& base = *last[static_cast<size_t>(b)];
    for (size_t s = 0; s < translation.size(); ++s) {
      if (translation[s].value == 0 || base[s].value == 0) continue;
      const uint64_t then = translation[s].then;
      if (then != 0 && history::SameText(then, base[s].value)) continue;
      findings.push_back(
          Finding{t, b, static_cast<int32_t>(s), then, base[s].from, translation[s].from});
    }
  }
  return findings;
}

// The old base texts of `findings`, for the messages: none where the base file lacked the key
// then. The blob of the base file in the commit of the translation's change holds the text, and
// each such blob is read once, on up to `jobs` threads.
std::vector<std::optional<KQ_TString>> ReadOldBaseTexts(const std::string& gitDirectory,
                                                        int32_t jobs, const FollowedFiles& followed,
                                                        const FileHistory& history,
                                                        const std::vector<Finding>& findings) {
  std::vector<std::optional<KQ_TString>> oldTexts(findings.size());
  std::vector<int32_t> readers;                      // blobs to read the old texts from
  std::vector<std::vector<size_t>> findingsOf;       // per reader: the findings it answers
  std::unordered_map<int32_t, size_t> readerOfBlob;  // blob -> its index in `readers`
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    if (finding.then == 0) continue;
    const int32_t blob =
        history.nodes[static_cast<size_t>(finding.change)].blobs[static_cast<size_t>(finding.base)];
    auto [it, added] = readerOfBlob.emplace(blob, readers.size());
    if (added) {
      readers.push_back(blob);
      findingsOf.emplace_back();
    }
    findingsOf[it->second].push_back(i);
    oldTexts[i].emplace();
  }
  // Only the texts sought are kept, not the whole of each blob read.
  git::OnThreads(gitDirectory, jobs, readers.size(), [&](git_repository* own, size_t r) {
    KQ_TMemoryStream stream(BytesOf(own, history.blobs, static_cast<size_t>(readers[r])));
    localization::detail::TextMap map;
    localization::detail::ParseProperties(stream, map);
    for (size_t i : findingsOf[r]) {
      const Finding& finding = findings[i];
      map.Find(followed.SlotsOfFile(static_cast<size_t>(finding.base)).Key(finding.slot),
               *oldTexts[i]);
    }
  });
  return oldTexts;
}

// The findings as the caller takes them, each named by its translation file and key, with the
// base text then and now and the commit that changed it.
OutdatedTranslations Outdated(git_repository* repository, const FollowedFiles& followed,
                              const FileHistory& history, const std::vector<Finding>& findings,
                              std::vector<std::optional<KQ_TString>> oldTexts) {
  const int32_t workTree = history.WorkTree();
  std::vector<git_oid> walked;
  for (int32_t n = 0; n < workTree; ++n) walked.push_back(history.nodes[static_cast<size_t>(n)].id);
  const git::ShortIds shortIds(std::move(walked));
  OutdatedTranslations outdated;
  std::map<int32_t, CommitNote> notes;
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const auto base = static_cast<size_t>(finding.base);
    const KQ_TString& key = followed.SlotsOfFile(base).Key(finding.slot);
    OutdatedTranslation found;
    followed.now[base].Find(key, found.baseNow);
    found.baseThen = std::move(oldTexts[i]);
    if (finding.baseChange != workTree) {
      auto note = notes.find(finding.baseChange);
      if (note == notes.end()) {
        const git_oid& id = history.nodes[static_cast<size_t>(finding.baseChange)].id;
        note = notes.emplace(finding.baseChange, git::NoteOf(repository, id, shortIds)).first;
      }
      found.change = note->second;
    }
    outdated.emplace(std::make_pair(followed.names[static_cast<size_t>(finding.translation)], key),
                     std::move(found));
  }
  return outdated;
}

}  // namespace

OutdatedTranslations FindOutdatedTranslations(const HistoryRequest& given, const FileSet& files,
                                              const std::vector<TranslationFile>& translations) {
  HistoryRequest request = given;  // the directory as messages name it: without a final '/'
  while (request.directory.size() > 1 && request.directory.back() == '/') {
    request.directory.pop_back();
  }
  const git::GitLibrary library;
  const git::WorkTreeRepository opened = git::OpenWorkTreeRepository(request.directory);
  git_repository* repository = opened.repository.get();
  const FollowedFiles followed = FollowFiles(files, translations);

  FileHistory history;
  history.nodes = WalkNodes(repository, request);
  ReadCommits(repository, opened.prefix, followed, history);
  AddWorkTree(followed, history);

  const std::string gitDirectory = git_repository_path(repository);
  const std::vector<Answers> last = AnswerTrace(followed, history).Run(gitDirectory, request.jobs);
  const std::vector<Finding> findings = FindChangedBases(followed, last);
  return Outdated(repository, followed, history, findings,
                  ReadOldBaseTexts(gitDirectory, request.jobs, followed, history, findings));
}

}  // namespace loc_tool
