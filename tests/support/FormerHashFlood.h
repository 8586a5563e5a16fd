// Keys that all had one hash under the key/text map's former hash, unseeded: the flood that the
// map's seeded hash stands against, for its test and its benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace loctest {

namespace former {

constexpr uint64_t kSecret1 = 0xa0761d6478bd642fULL;
constexpr uint64_t kSecret2 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

// The 128-bit product of a and b, its halves xored.
inline uint64_t Fold(uint64_t a, uint64_t b) {
  __extension__ using Wide = unsigned __int128;  // a gcc and clang type, beyond ISO C++
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

inline uint64_t Word(const std::string& bytes, size_t at) {
  uint64_t v;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

}  // namespace former

// The map's former hash of a key longer than 16 bytes: the state starts from the length and
// takes 16 bytes at a time as the Fold of (first word ^ constant) and (second word ^ state); the
// last 16 bytes are folded with it at the end.
inline uint64_t FormerHash(const std::string& key) {
  using namespace former;
  const size_t n = key.size();
  if (n <= 16) throw std::invalid_argument("FormerHash: keys longer than 16 bytes only");
  uint64_t state = n * kMultiplier;
  for (size_t at = 0; n - at > 16; at += 16) {
    state = Fold(Word(key, at) ^ kSecret1, Word(key, at + 8) ^ state);
  }
  return Fold(Word(key, n - 16) ^ kSecret1 ^ state, Word(key, n - 8) ^ kSecret2 ^ n);
}

// `count` distinct keys of 48 characters that a properties file can hold as they stand (ASCII
// letters, digits and punctuation, no separator, blank or backslash), all of one FormerHash; with
// `colliding` false, the same keys but one byte, which hash apart. A key is a first block of 16
// bytes, 8 bytes that count, 8 bytes equal to the state after the first block, and 16 fixed
// bytes: the product of the second block is zero whatever the counting bytes are, and so is the
// state after it. The first block is searched for a state whose bytes a key can hold.
inline std::vector<std::string> FormerHashFloodKeys(size_t count, bool colliding) {
  auto usable = [](unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '=' && c != ':' && c != '\\' && c != '#' && c != '!';
  };
  const std::string tail = "_same_last_bytes";
  std::string state;
  std::string first;
  for (uint64_t attempt = 0; state.empty(); ++attempt) {
    first = "flood." + std::to_string(attempt);
    first.resize(16, '_');
    const uint64_t after = former::Fold(former::Word(first, 0) ^ former::kSecret1,
                                        former::Word(first, 8) ^ (48 * former::kMultiplier));
    std::string bytes(8, '\0');
    std::memcpy(&bytes[0], &after, sizeof after);
    bool fits = true;
    for (unsigned char c : bytes) fits = fits && usable(c);
    if (fits) state = bytes;
  }
  if (!colliding) state[0] = state[0] == 'a' ? 'b' : 'a';
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> keys;
  keys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string counter(8, '0');
    for (size_t n = i, at = 8; at-- > 0; n /= 62) counter[at] = kDigits[n % 62];
    keys.push_back(first + counter + state + tail);
  }
  return keys;
}

}  // namespace loctest
