// KQ_TByteBuffer: copies whose source lies in the buffer itself, on both sides of the inline room.
#include <gtest/gtest.h>
#include <kqtypes/kqtypes.h>

#include <string>

namespace {

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Each change reads its bytes from the buffer being changed: the result is as if they had been
// copied out first, whether the change stays inline, leaves it, or grows a heap block.
TEST(ByteBufferTest, CopiesFromItsOwnBytes) {
  struct Case {
    const char* name;
    size_t size;  // of the starting content, Pattern(size)
    void (*change)(KQ_TByteBuffer&);
    std::string (*expected)(const std::string&);
  } cases[] = {
      {"append itself, inline", 10, [](KQ_TByteBuffer& b) { b.append(b.data(), b.size()); },
       [](const std::string& s) { return s + s; }},
      {"append itself, inline to heap", 40, [](KQ_TByteBuffer& b) { b.append(b.data(), b.size()); },
       [](const std::string& s) { return s + s; }},
      {"append itself, heap to a larger block", 64,
       [](KQ_TByteBuffer& b) { b.append(b.data(), b.size()); },
       [](const std::string& s) { return s + s; }},
      {"append own middle, growing", 200, [](KQ_TByteBuffer& b) { b.append(b.data() + 50, 150); },
       [](const std::string& s) { return s + s.substr(50, 150); }},
      {"assign own suffix, inline", 10, [](KQ_TByteBuffer& b) { b.assign(b.data() + 2, 8); },
       [](const std::string& s) { return s.substr(2); }},
      {"assign own suffix, heap", 100, [](KQ_TByteBuffer& b) { b.assign(b.data() + 30, 70); },
       [](const std::string& s) { return s.substr(30); }},
      {"assign own prefix", 100, [](KQ_TByteBuffer& b) { b.assign(b.data(), 20); },
       [](const std::string& s) { return s.substr(0, 20); }},
      {"assign itself", 100, [](KQ_TByteBuffer& b) { b.assign(b.data(), b.size()); },
       [](const std::string& s) { return s; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string start = Pattern(c.size);
    KQ_TByteBuffer b;
    b.assign(start.data(), start.size());
    c.change(b);
    const std::string expected = c.expected(start);
    EXPECT_EQ(std::string(b.data(), b.size()), expected);
    EXPECT_EQ(b.c_str()[b.size()], '\0');
  }
}

}  // namespace
