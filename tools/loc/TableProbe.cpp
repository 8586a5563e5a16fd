// The keys of the current locale's table, read from a captured debug listing.
//
// Loc gives no public way to walk its table, and the tool must use only the public interface
// and the shared library. At debug level 10 the library lists every entry of every file it
// loads on the standard output as key, " = ", text and std::endl, so each entry is exactly
// what the stream holds between two flushes. Replaying the loads on a copy of the service with
// that listing captured names every key of the merged table (a key of several files is listed
// several times); the texts themselves are then asked of the real service with Translate, which
// gives them unit for unit, so that nothing is lost to the UTF-8 of the listing.
#include "TableProbe.h"

#include <kqtypes/KQ_TDict.h>

#include <iostream>
#include <stdexcept>
#include <streambuf>

namespace loc_tool {

namespace {

// Keeps what is written, cut into one record per flush.
class RecordBuffer : public std::streambuf {
 public:
  const std::vector<std::string>& Records() const { return mRecords; }

 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      mPending.push_back(traits_type::to_char_type(ch));
    }
    return traits_type::not_eof(ch);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    mPending.append(text, static_cast<size_t>(count));
    return count;
  }
  int sync() override {
    if (!mPending.empty()) mRecords.push_back(std::move(mPending));
    mPending.clear();
    return 0;
  }

 private:
  std::string mPending;
  std::vector<std::string> mRecords;
};

// Accepts and drops everything.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Points a stream at another buffer for its lifetime.
class StreamRedirect {
 public:
  StreamRedirect(std::ostream& stream, std::streambuf* buffer)
      : mStream(stream), mSaved(stream.rdbuf(buffer)) {}
  ~StreamRedirect() { mStream.rdbuf(mSaved); }
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

 private:
  std::ostream& mStream;
  std::streambuf* mSaved;
};

}  // namespace

std::set<KQ_TString> KeysOfListing(const std::vector<std::string>& records) {
  std::set<KQ_TString> keys;
  for (const std::string& record : records) {
    // Keys never hold a blank, so the first " = " ends the key; the text may hold anything.
    const size_t separator = record.find(" = ");
    if (separator == std::string::npos || record.back() != '\n') {
      throw std::runtime_error("unexpected line in the debug listing: " + record);
    }
    keys.insert(KQ_TString(record.data(), static_cast<int32_t>(separator)));
  }
  return keys;
}

std::set<KQ_TString> ListedKeys(Loc& probe, const std::vector<KQ_TString>& databases) {
  KQ_TDict debug;
  debug["loc.debug"].SetInt32(10);
  probe.SetContextProperties(debug);

  std::cout.flush();
  std::cerr.flush();
  RecordBuffer listing;
  NullBuffer diagnostics;
  {
    StreamRedirect out(std::cout, &listing);
    StreamRedirect err(std::cerr, &diagnostics);
    for (const KQ_TString& name : databases) probe.AddDatabase(name);
    std::cout.flush();
  }
  return KeysOfListing(listing.Records());
}

}  // namespace loc_tool
