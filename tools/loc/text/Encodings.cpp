// Text in encodings other than UTF-8, through ICU's converters.
#include "text/Encodings.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "text/Utf8.h"

namespace loc_tool {

namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const std::string& name) {
  // ICU takes an empty name for its default converter: no encoding the user named.
  if (name.empty()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// "LINE:COLUMN: " of the byte at `offset`, the column in bytes: a file in another encoding has
// no UTF-8 characters to count.
std::string ByteLocation(const std::string& text, size_t offset) {
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1) + ": ";
}

}  // namespace

bool IsKnownEncoding(const std::string& name) { return OpenConverter(name) != nullptr; }

bool DecodeToUtf8(const std::string& in, const std::string& name, std::string& out,
                  std::string& error) {
  Converter converter = OpenConverter(name);
  if (!converter) {
    error = "no encoding \"" + name + "\" is known to ICU";
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  // A byte that the encoding does not map stops the conversion, instead of becoming U+FFFD.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    error = std::string("cannot set up the converter: ") + u_errorName(status);
    return false;
  }
  std::u16string units;
  std::vector<UChar> buffer(in.size() + 16);
  const char* source = in.data();
  const char* const sourceLimit = in.data() + in.size();
  do {
    status = U_ZERO_ERROR;
    UChar* target = buffer.data();
    ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceLimit,
                   nullptr, true, &status);
    units.append(buffer.data(), target);
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND ||
      status == U_TRUNCATED_CHAR_FOUND) {
    char bad[32];
    int8_t length = sizeof bad;
    UErrorCode badStatus = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter.get(), bad, &length, &badStatus);
    if (U_FAILURE(badStatus)) length = 0;  // then the bytes named are those where it stopped
    const size_t offset = static_cast<size_t>(source - in.data()) - static_cast<size_t>(length);
    const size_t count = length > 0 ? static_cast<size_t>(length) : 1;
    static const char kHex[] = "0123456789abcdef";
    std::string bytes;
    for (size_t i = offset; i < offset + count && i < in.size(); ++i) {
      const auto byte = static_cast<unsigned char>(in[i]);
      bytes += std::string(bytes.empty() ? "" : " ") + "0x" + kHex[byte >> 4] + kHex[byte & 0xF];
    }
    error = ByteLocation(in, offset) + "invalid " + name + " (byte" + (count > 1 ? "s " : " ") +
            bytes + ")";
    return false;
  }
  if (U_FAILURE(status)) {
    error = std::string("cannot convert from ") + name + ": " + u_errorName(status);
    return false;
  }
  out.clear();
  icu::UnicodeString(false, units.data(), static_cast<int32_t>(units.size())).toUTF8String(out);
  return true;
}

bool LooksLikeWindows1252(const std::string& text) {
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      char32_t c = 0;
      size_t next = pos;
      if (DecodeUtf8(text, next, c)) return false;
      if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
        return false;
      }
    } else if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r') ||
               byte == 0x7F) {
      return false;
    }
    ++pos;
  }
  return true;
}

std::string Utf16Form(const std::string& text) {
  if (text.size() >= 2 &&
      ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
    return "UTF-16";
  }
  // Choice: text in ASCII letters written as UTF-16 has a NUL in every pair; three in four of
  // the first pairs (at least four of them) make the guess.
  const size_t pairs = std::min<size_t>(text.size() / 2, 64);
  size_t low = 0;
  size_t high = 0;
  for (size_t i = 0; i < pairs; ++i) {
    if (text[2 * i] == '\0' && text[2 * i + 1] != '\0') ++high;
    if (text[2 * i + 1] == '\0' && text[2 * i] != '\0') ++low;
  }
  if (pairs < 4) return "";
  if (4 * low >= 3 * pairs) return "UTF-16LE";
  if (4 * high >= 3 * pairs) return "UTF-16BE";
  return "";
}

int32_t Windows1252(uint8_t byte) {
  static constexpr int32_t kCharacters[32] = {
      0x20AC, -1,     0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, -1,     0x017D, -1,     -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1,     0x017E, 0x0178};
  return kCharacters[byte - 0x80];
}

int32_t Windows1252Byte(int32_t c) {
  if (c >= 0x80 && c <= 0xFF) return c;  // Latin-1's reading, C1 controls among them
  for (int32_t byte = 0x80; byte <= 0x9F; ++byte) {
    if (Windows1252(static_cast<uint8_t>(byte)) == c) return byte;
  }
  return -1;
}

}  // namespace loc_tool
