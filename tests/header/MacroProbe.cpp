// What a host includes beside a generated header: every header of the C++17 standard library.
// Compiled with -dM -E it lists the macros that a key may meet; compiled after the generated
// header with MACRO_KEYS_HEADER it is the host that must compile.
#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <bitset>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <clocale>
#include <cmath>
#include <codecvt>
#include <complex>
#include <condition_variable>
#include <csetjmp>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <exception>
#include <filesystem>
#include <forward_list>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iomanip>
#include <ios>
#include <iosfwd>
#include <iostream>
#include <istream>
#include <iterator>
#include <limits>
#include <list>
#include <locale>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <ostream>
#include <queue>
#include <random>
#include <ratio>
#include <regex>
#include <scoped_allocator>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <stack>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <valarray>
#include <variant>
#include <vector>

#ifdef MACRO_KEYS_HEADER
#include MACRO_KEYS_HEADER

// Each kind of accessor called, through names that are macros elsewhere.
inline std::vector<KQ_TString> Host() {
  return {loc_texts::linux_::errno_(1, 2),
          loc_texts::linux_::EOF_(),
          loc_texts::linux_::offsetof_("x", "y"),
          loc_texts::linux_::A_(3, 4),
          loc_texts::linux_::KQ_TString(5, 6),
          loc_texts::linux_::errno_(localization::Texts(), 7, 8),
          loc_texts::linux_::EOF_(localization::Texts()),
          loc_texts::linux_::texts(localization::Texts(), 9, 10)};
}
#else
#include <localization/Arguments.h>
#endif
