// KQ_TURL: file URLs of local paths, with percent-encoding for the text form.
#include <kqtypes/KQ_TURL.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

const char kScheme[] = "file://";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The working directory, or the empty text when it cannot be read (removed, for instance): a
// relative path then has nothing to be taken against.
std::string WorkingDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  // The system answers for an unreachable directory with "(unreachable)..."; not every C
  // library turns that into a failure.
  if (buffer[0] != '/') return std::string();
  return buffer.data();
}

// True when the text holds U+0000. Such a path would reach the system cut short at it, so it
// names nothing.
bool HoldsNul(const KQ_TString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text.UnitAt(i) == 0) return true;
  }
  return false;
}

}  // namespace

KQ_TURL::KQ_TURL(const KQ_TString& text) {
  if (HoldsNul(text)) return;
  std::string s = text.CharData();
  std::string rest;
  if (s.compare(0, sizeof(kScheme) - 1, kScheme) == 0) {
    rest = s.substr(sizeof(kScheme) - 1);
    if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
  } else if (s.compare(0, 6, "file:/") == 0) {
    rest = s.substr(5);
  } else {
    return;  // not a file URL: locates nothing
  }
  if (rest.empty() || rest[0] != '/') return;
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      path.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  if (path.find('\0') != std::string::npos) return;  // "%00": names nothing
  mPath = std::move(path);
}

KQ_TURL KQ_TURL::LocalToURL(const KQ_TString& path) {
  KQ_TURL url;
  if (HoldsNul(path)) return url;
  std::string p = path.CharData();
  if (p.empty()) return url;
  if (p[0] != '/') {
    std::string cwd = WorkingDirectory();
    if (cwd.empty()) return url;
    if (cwd.back() != '/') cwd.push_back('/');
    p = cwd + p;
  }
  url.mPath = std::move(p);
  return url;
}

KQ_TString KQ_TURL::ToString() const {
  if (mPath.empty()) return KQ_TString();
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = kScheme;
  for (char ch : mPath) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      text.push_back(ch);
    } else {
      text.push_back('%');
      text.push_back(kHex[c >> 4]);
      text.push_back(kHex[c & 0xF]);
    }
  }
  return KQ_TString(text.c_str(), static_cast<int32_t>(text.size()));
}

KQ_TURL KQ_TURL::Resolve(const KQ_TString& relative) const {
  KQ_TURL url;
  if (mPath.empty() || HoldsNul(relative)) return url;
  std::string rel = relative.CharData();
  if (!rel.empty() && rel[0] == '/') {
    url.mPath = rel;
    return url;
  }
  url.mPath = mPath;
  if (url.mPath.back() != '/') url.mPath.push_back('/');
  url.mPath += rel;
  return url;
}
