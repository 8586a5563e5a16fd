// KQ_TAny, KQ_TDict, KQ_TArray and KQ_TTime: class names, checked casts, merge and iteration,
// the process-wide time-zone mode and times from the standard clock.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

// Each row sets one kind of value and checks the names it answers to. A narrower integer answers
// to its own class and to the 32-bit class of the same signedness: a value from SetInt8 casts to
// KQ_TInt8 and to KQ_TInt32. The last row sets nothing, which shows that a new KQ_TAny reports
// KQ_TNull.
TEST(ValuesTest, ClassNamesAndCheckedCasts) {
  struct Case {
    void (*set)(KQ_TAny&);
    const char* name;
    const char* kindOf;  // the wider class that the value also answers to, or null
  } cases[] = {
      {[](KQ_TAny& v) { v.SetInt8(-8); }, "KQ_TInt8", "KQ_TInt32"},
      {[](KQ_TAny& v) { v.SetInt16(-16); }, "KQ_TInt16", "KQ_TInt32"},
      {[](KQ_TAny& v) { v.SetInt32(-32); }, "KQ_TInt32", nullptr},
      {[](KQ_TAny& v) { v.SetInt(-1); }, "KQ_TInt", "KQ_TInt32"},
      {[](KQ_TAny& v) { v.SetUInt8(8); }, "KQ_TUInt8", "KQ_TUInt32"},
      {[](KQ_TAny& v) { v.SetUInt16(16); }, "KQ_TUInt16", "KQ_TUInt32"},
      {[](KQ_TAny& v) { v.SetUInt32(32); }, "KQ_TUInt32", nullptr},
      {[](KQ_TAny& v) { v.SetUInt(1); }, "KQ_TUInt", "KQ_TUInt32"},
      {[](KQ_TAny& v) { v.SetInt64(-64); }, "KQ_TInt64", nullptr},
      {[](KQ_TAny& v) { v.SetUInt64(64); }, "KQ_TUInt64", nullptr},
      {[](KQ_TAny& v) { v.SetDouble(0.5); }, "KQ_TDouble", nullptr},
      {[](KQ_TAny& v) { v.SetObject(KQ_TTime(2026, 12, 31, 23, 59, 30)); }, "KQ_TTime", nullptr},
      {[](KQ_TAny& v) { v.SetObject(KQ_TDict()); }, "KQ_TDict", nullptr},
      {[](KQ_TAny& v) { v.SetObject(KQ_TArray()); }, "KQ_TArray", nullptr},
      {[](KQ_TAny& v) { v.SetObject(KQ_TString("s")); }, "KQ_TString", nullptr},
      {[](KQ_TAny&) {}, "KQ_TNull", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KQ_TAny v;
    c.set(v);
    EXPECT_STREQ(v.ClassObject().Name(), c.name);
    // For the unset value only the reported name and the failing cast are checked.
    if (std::strcmp(c.name, "KQ_TNull") != 0) {
      EXPECT_NO_THROW(v.DynamicCast(c.name, __FILE__, __LINE__));
    }
    if (c.kindOf != nullptr) {
      EXPECT_NO_THROW(v.DynamicCast(c.kindOf, __FILE__, __LINE__));
    }
    // A name that no row uses must be refused by every kind of value, the unset one included.
    EXPECT_THROW(v.DynamicCast("KQ_TOther", __FILE__, __LINE__), KQ_EException);
  }
}

TEST(ValuesTest, CheckedCastReadsValuesAndNamesTheFailure) {
  KQ_TAny v;
  v.SetInt16(-300);
  // Reading through the wider class must keep the sign of the 16-bit value.
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, v).Value(), -300);
  v.SetUInt8(200);
  // 200 does not fit in a signed 8-bit integer, where the same bits mean -56, so this shows that
  // the value is widened as unsigned.
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TUInt32, v).Value(), 200u);
  v.SetUInt64(UINT64_MAX);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TUInt64, v).Value(), UINT64_MAX);
  v.SetObject(KQ_TTime(2026, 12, 31, 23, 59, 30));
  // The fields are read through t before v is set to anything else.
  const KQ_TTime& t = KQ_DYNAMIC_CAST(KQ_TTime, v);
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 12);  // counts from 1
  EXPECT_EQ(t.Day(), 31);
  EXPECT_EQ(t.Hour(), 23);
  EXPECT_EQ(t.Minute(), 59);
  EXPECT_EQ(t.Second(), 30);
  // EXPECT_THROW would not give access to the message, so the exception is caught by hand, and
  // FAIL covers the path on which nothing is thrown.
  try {
    v.DynamicCast("KQ_TInt32", "caller.cpp", 42);
    FAIL() << "no exception";
  } catch (const KQ_EException& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("KQ_TTime"), std::string::npos) << message;
    EXPECT_NE(message.find("KQ_TInt32"), std::string::npos) << message;
    // The file and line are arguments of the cast. Made-up values show that the message reports
    // what the caller passed and not a position inside the library.
    EXPECT_NE(message.find("caller.cpp:42"), std::string::npos) << message;
  }
  // A signed value does not answer for the unsigned class, nor the reverse.
  v.SetInt32(1);
  EXPECT_THROW(v.DynamicCast("KQ_TUInt32", __FILE__, __LINE__), KQ_EException);
}

// A host's class that borrows a library class's name passes the name check but not the cast to
// the library's type.
class Impostor final : public KQ_IPackable {
 public:
  // Returning the library's class object gives this class the name KQ_TString, though it does not
  // derive from that type.
  const KQ_TClass& ClassObject() const override { return KQ_TString::sClass; }
  // A clone is again an Impostor, so the object keeps its real type when it is copied through the
  // interface.
  std::unique_ptr<KQ_IPackable> Clone() const override { return std::make_unique<Impostor>(); }
};

// There are two levels of check. DynamicCast compares class names only and lets the object
// through; the macro also tests the real type of the object and throws KQ_EBadCast, which keeps it
// from being used as a KQ_TString.
TEST(ValuesTest, CastChecksTheObjectNotOnlyTheName) {
  KQ_TAny v;
  v.SetObject(Impostor());
  EXPECT_STREQ(v.ClassObject().Name(), "KQ_TString");
  EXPECT_NO_THROW(v.DynamicCast("KQ_TString", __FILE__, __LINE__));
  EXPECT_THROW(KQ_DYNAMIC_CAST(KQ_TString, v), KQ_EBadCast);
}

TEST(ValuesTest, CopiesAreIndependent) {
  KQ_TAny a;
  a.SetObject(KQ_TString("one"));
  // The copy must keep its string when the original is then set to an integer.
  KQ_TAny b = a;
  a.SetInt32(2);
  EXPECT_STREQ(b.ClassObject().Name(), "KQ_TString");
  KQ_TDict d;
  // Indexing with a key that is absent adds an entry, which can then be set in place.
  d["k"].SetInt32(1);
  KQ_TDict copy(d, 0);
  d["k"].SetInt32(2);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, copy.Get("k")).Value(), 1);
}

// On a key that both dictionaries have, the merged-in value wins even when its type differs: b
// goes from a string to the integer 2. Only c is new, so two entries and two entries give a count
// of 3.
TEST(ValuesTest, DictionaryMergeReplacesEqualKeysAndKeepsTheRest) {
  KQ_TDict d;
  d["a"].SetInt32(1);
  d["b"].SetObject(KQ_TString("b"));
  KQ_TDict other;
  other["b"].SetInt32(2);
  other["c"].SetInt32(3);
  d.Merge(other);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, d.Get("a")).Value(), 1);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, d.Get("b")).Value(), 2);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, d.Get("c")).Value(), 3);
  d.Merge(KQ_TDict());
  EXPECT_EQ(d.Count(), 3);
  EXPECT_TRUE(d.Contains("a"));
  EXPECT_FALSE(d.Contains("z"));
  // Get throws for a missing key, unlike indexing, which would add it.
  EXPECT_THROW(d.Get("z"), KQ_EException);
}

// A compact picture of a value tree: integers, [elements] and {key:value} over the keys that
// the trees below use ("?" marks a dictionary entry under any other key).
std::string Describe(const KQ_TAny& v) {
  // The function dispatches on the class name and calls itself for nested containers, so two trees
  // can be compared as short strings. A value that is neither a 32-bit integer, an array nor a
  // dictionary is shown by its class name.
  std::string name = v.ClassObject().Name();
  if (name == "KQ_TInt32") return std::to_string(KQ_DYNAMIC_CAST(KQ_TInt32, v).Value());
  if (name == "KQ_TArray") {
    const KQ_TArray& array = KQ_DYNAMIC_CAST(KQ_TArray, v);
    std::string out = "[";
    for (int32_t i = 0; i < array.Count(); ++i) out += (i ? "," : "") + Describe(array.At(i));
    return out + "]";
  }
  if (name == "KQ_TDict") {
    const KQ_TDict& dict = KQ_DYNAMIC_CAST(KQ_TDict, v);
    std::string out = "{";
    int32_t seen = 0;
    // Asking for the keys in a fixed order makes the result independent of the order in which the
    // dictionary keeps its entries.
    for (const char* key : {"a", "b", "v"}) {
      // The test has to come first because Get throws for an absent key.
      if (!dict.Contains(key)) continue;
      out += (seen++ ? "," : "") + std::string(key) + ":" + Describe(dict.Get(key));
    }
    // Fewer keys seen than counted means that there are entries under other keys. A dictionary
    // with a set to 1 and one such entry gives {a:1,?}.
    return out + (seen == dict.Count() ? "}" : ",?}");
  }
  return name;
}

KQ_TAny Int(int32_t value) {
  KQ_TAny v;
  v.SetInt32(value);
  return v;
}

// Wraps an object as a value in one expression, so that it can be stored as an entry or element,
// or handed to Describe.
template <class T>
KQ_TAny Object(const T& object) {
  KQ_TAny v;
  v.SetObject(object);
  return v;
}

// {a:{a:{v:3},v:2},b:[[7],8],v:1}
KQ_TDict Tree() {
  // Built from the inside outwards: each container is complete before it is wrapped and stored in
  // the one around it.
  KQ_TDict inner;
  inner["v"] = Int(3);
  KQ_TDict child;
  child["a"] = Object(inner);
  child["v"] = Int(2);
  KQ_TArray seven;
  seven.Append(Int(7));
  KQ_TArray b;
  b.Append(Object(seven));
  b.Append(Int(8));
  KQ_TDict d;
  d["a"] = Object(child);
  d["b"] = Object(b);
  d["v"] = Int(1);
  return d;
}

// Walking down a tree by assigning a nested value to the container that holds it, or merging a
// nested dictionary into its parent: the source is read as it was before the change began.
TEST(ValuesTest, ChangesThatReadFromInsideTheirTarget) {
  // In these rows the source is part of the target, so clearing the target first would destroy
  // what is still to be read. Merging the child {a:{v:3},v:2} shows it well: its entry a replaces
  // the parent's entry a, which is where the child itself lives, and yet v must still become 2.
  struct DictCase {
    const char* name;
    void (*change)(KQ_TDict&);
    const char* expected;
  } dictCases[] = {
      {"assign a child", [](KQ_TDict& d) { d = KQ_DYNAMIC_CAST(KQ_TDict, d.Get("a")); },
       "{a:{v:3},v:2}"},
      {"assign a grandchild",
       [](KQ_TDict& d) {
         // The inner cast yields the child and the outer one its own entry a, which is {v:3}.
         d = KQ_DYNAMIC_CAST(KQ_TDict, KQ_DYNAMIC_CAST(KQ_TDict, d.Get("a")).Get("a"));
       },
       "{v:3}"},
      {"move-assign a child",
       [](KQ_TDict& d) {
         // A move needs a reference to a non-const dictionary, so this goes through indexing and
         // DynamicCast directly. The source is still an entry of d when the assignment starts.
         d = std::move(static_cast<KQ_TDict&>(d["a"].DynamicCast("KQ_TDict", __FILE__, __LINE__)));
       },
       "{a:{v:3},v:2}"},
      {"merge a child", [](KQ_TDict& d) { d.Merge(KQ_DYNAMIC_CAST(KQ_TDict, d.Get("a"))); },
       "{a:{v:3},b:[[7],8],v:2}"},
      {"merge itself", [](KQ_TDict& d) { d.Merge(d); }, "{a:{a:{v:3},v:2},b:[[7],8],v:1}"},
      {"assign itself",
       [](KQ_TDict& d) {
         // The reference makes this an ordinary copy assignment whose source and target are the
         // same object.
         const KQ_TDict& self = d;
         d = self;
       },
       "{a:{a:{v:3},v:2},b:[[7],8],v:1}"},
      {"set an entry to its own child",
       [](KQ_TDict& d) { d["a"] = KQ_DYNAMIC_CAST(KQ_TDict, d.Get("a")).Get("v"); },
       "{a:2,b:[[7],8],v:1}"},
  };
  for (const DictCase& c : dictCases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new tree, so no change carries over to the next.
    KQ_TDict d = Tree();
    c.change(d);
    EXPECT_EQ(Describe(Object(d)), c.expected);
  }

  // The same for arrays. Appending a.At(0) passes an element of the array that is about to grow,
  // so the argument has to survive any move of the elements to a larger block.
  struct ArrayCase {
    const char* name;
    void (*change)(KQ_TArray&);
    const char* expected;
  } arrayCases[] = {
      {"assign an element", [](KQ_TArray& a) { a = KQ_DYNAMIC_CAST(KQ_TArray, a.At(0)); },
       "[[7],8]"},
      {"assign an element's element",
       [](KQ_TArray& a) {
         // Starting from [[[7],8],9], the first At(0) gives [[7],8] and the second gives [7].
         a = KQ_DYNAMIC_CAST(KQ_TArray, KQ_DYNAMIC_CAST(KQ_TArray, a.At(0)).At(0));
       },
       "[7]"},
      {"append an element", [](KQ_TArray& a) { a.Append(a.At(0)); }, "[[[7],8],9,[[7],8]]"},
      {"append itself",
       [](KQ_TArray& a) {
         KQ_TAny self;
         // The array is wrapped before the append, so the new element shows two elements and does
         // not contain itself.
         self.SetObject(a);
         a.Append(self);
       },
       "[[[7],8],9,[[[7],8],9]]"},
  };
  for (const ArrayCase& c : arrayCases) {
    SCOPED_TRACE(c.name);
    KQ_TArray a;  // [[[7],8],9]
    // The temporary tree lives until the end of this statement, long enough for Append to take the
    // entry.
    a.Append(Tree().Get("b"));
    a.Append(Int(9));
    c.change(a);
    EXPECT_EQ(Describe(Object(a)), c.expected);
  }
}

TEST(ValuesTest, IteratorVisitsEveryElementInIndexOrder) {
  KQ_TArray array;
  for (int i = 0; i < 5; ++i) {
    KQ_TAny v;
    v.SetInt32(i * 10);
    array.Append(v);
  }
  KQ_TAny nested;
  // Wrapped while the array has five elements. Appending it makes six, but the nested array still
  // counts five, as checked below.
  nested.SetObject(array);
  array.Append(nested);
  EXPECT_EQ(array.Count(), 6);
  int seen = 0;
  for (KQ_TConstIterator it(array); !it.IsDone(); it.Next(), ++seen) {
    // The element at index 5 is the nested array, so a cast to KQ_TInt32 would throw there.
    if (seen < 5) {
      EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TInt32, it.Value()).Value(), seen * 10);
    }
  }
  EXPECT_EQ(seen, 6);
  EXPECT_EQ(KQ_DYNAMIC_CAST(KQ_TArray, array.At(5)).Count(), 5);
  KQ_TConstIterator done(array);
  // Six steps bring the iterator just past the last element. There IsDone is true and Value
  // throws, as At does for index 6 when the valid indexes are 0 to 5.
  for (int i = 0; i < 6; ++i) done.Next();
  EXPECT_TRUE(done.IsDone());
  EXPECT_THROW(done.Value(), KQ_EException);
  EXPECT_THROW(array.At(6), KQ_EException);
}

// A mode set on one thread is the mode another thread reads, both ways.
TEST(ValuesTest, TimeZoneModeIsProcessWide) {
  // The test expects mode 0 at the start, so tests that change the mode have to put it back.
  EXPECT_EQ(KQ_TTime::TimeZone(), 0);
  KQ_TTime::SetTimeZone(1);
  // -1 is neither of the modes used here, so the check below also shows that the thread stored its
  // result.
  int32_t seen = -1;
  // The thread is joined in the same statement, so seen is written before it is read.
  std::thread([&seen] { seen = KQ_TTime::TimeZone(); }).join();
  EXPECT_EQ(seen, 1);
  std::thread([] { KQ_TTime::SetTimeZone(0); }).join();
  EXPECT_EQ(KQ_TTime::TimeZone(), 0);
  std::thread([] { KQ_TTime::SetTimeZone(1); }).join();
  EXPECT_EQ(KQ_TTime::TimeZone(), 1);
  // The mode outlives this test, so it is set back to 0 for those that follow.
  KQ_TTime::SetTimeZone(0);
}

// Pins the C library's zone to a fixed offset, UTC+05:30 (a POSIX TZ rule, which needs no zone
// database), and the time-zone mode to local time; restores both afterwards.
class TimeFromClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied at once because the pointer from getenv may no longer be valid after
    // setenv.
    if (const char* zone = getenv("TZ")) mSavedZone = zone;
    // In a POSIX TZ rule the offset is what must be added to local time to get UTC, so the minus
    // sign means east of Greenwich.
    setenv("TZ", "XST-05:30", 1);
    // Makes the C library take over the changed variable; the same call is needed after the old
    // value is restored.
    tzset();
    mSavedMode = KQ_TTime::TimeZone();
    KQ_TTime::SetTimeZone(0);
  }
  void TearDown() override {
    // A variable that was not set must be removed again, since an empty TZ is not the same as
    // none. The optional keeps the two apart.
    if (mSavedZone) {
      setenv("TZ", mSavedZone->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    KQ_TTime::SetTimeZone(mSavedMode);
  }

 private:
  std::optional<std::string> mSavedZone;
  int32_t mSavedMode = 0;
};

std::string Fields(const KQ_TTime& t) {
  char text[32];
  // The fields are padded to a fixed width, so a usual date takes 19 characters and the NUL.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(),
                t.Hour(), t.Minute(), t.Second());
  return text;
}

// The fields of an instant in each mode, fractions of a second dropped towards the past, up to
// both ends of the clock's range.
TEST_F(TimeFromClockTest, FieldsOfAnInstantInEitherMode) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  using std::chrono::system_clock;
  struct Case {
    const char* name;
    system_clock::time_point when;
    const char* gmt;
    const char* local;  // UTC+05:30
  };
  // Half a second before the epoch lies in second -1, hence 23:59:59; cutting towards zero would
  // give 00:00:00. The two extreme dates are those of a 64-bit count of nanoseconds. The earliest
  // instant rounds down to second -9223372037, which no longer fits when turned back into
  // nanoseconds, so a conversion that goes that way would overflow.
  const Case cases[] = {
      {"the epoch", system_clock::time_point(), "1970-01-01 00:00:00", "1970-01-01 05:30:00"},
      {"a fraction is dropped", system_clock::time_point(seconds(1773480605) + milliseconds(999)),
       "2026-03-14 09:30:05", "2026-03-14 15:00:05"},
      {"before the epoch, towards the past", system_clock::time_point(milliseconds(-500)),
       "1969-12-31 23:59:59", "1970-01-01 05:29:59"},
      {"a leap day, the local date the next day", system_clock::time_point(seconds(951868799)),
       "2000-02-29 23:59:59", "2000-03-01 05:29:59"},
      {"the clock's latest", system_clock::time_point::max(), "2262-04-11 23:47:16",
       "2262-04-12 05:17:16"},
      {"the clock's earliest", system_clock::time_point::min(), "1677-09-21 00:12:43",
       "1677-09-21 05:42:43"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode has to be set before the time is built, because the constructor works out the
    // fields.
    KQ_TTime::SetTimeZone(1);
    EXPECT_EQ(Fields(KQ_TTime(c.when)), c.gmt);
    KQ_TTime::SetTimeZone(0);
    EXPECT_EQ(Fields(KQ_TTime(c.when)), c.local);
  }
}

// The mode at construction decides; a later change of mode leaves the fields as they were.
TEST_F(TimeFromClockTest, TheModeAtConstructionDecides) {
  const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1773480605));
  KQ_TTime::SetTimeZone(1);
  // Built in mode 1 and read after the switch to mode 0, so fields computed only on reading would
  // come out as 15:00:05.
  const KQ_TTime gmt(when);
  KQ_TTime::SetTimeZone(0);
  EXPECT_EQ(Fields(gmt), "2026-03-14 09:30:05");
  // The same instant built now gives local time, 5 hours 30 minutes later, which shows that the
  // change of mode did take effect.
  EXPECT_EQ(Fields(KQ_TTime(when)), "2026-03-14 15:00:05");
}

}  // namespace
