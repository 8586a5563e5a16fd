// The lexer of loc check --sources: bytes of C++ read per second, over a synthetic source that
// mixes code, comments, literals, Translate calls and disabled text, and over a directive of many
// comments; and the globs of --sources-exclude.
#include <benchmark/benchmark.h>

#include <string>

#include "check/SourceCheck.h"
#include "check/SourceKeys.h"

namespace {

std::string SyntheticSource(int functions) {
  std::string text = "#include <localization/Loc.h>\n// A synthetic source.\n";
  for (int i = 0; i < functions; ++i) {
    const std::string n = std::to_string(i);
    text += "/* Function " + n + ": what it shows. */\nvoid Show" + n +
            "(Loc& loc, const KQ_TArray& args) {\n"
            "  const char* raw = R\"(a \"quoted\" text)\";\n"
            "  int mask = 0x1'00 + '\\'' + sizeof raw;\n"
            "  loc.Translate(\"menu.item" +
            n +
            "\", args);  // the item\n"
            "  loc.Translate(KQ_TString(\"menu.\" \"title" +
            n +
            "\"));\n"
            "  auto k = loc_texts::app::keys::item_" +
            n +
            ";\n"
            "#if 0\n  loc.Translate(\"old" +
            n + "\");\n#endif\n}\n";
  }
  return text;
}

void BM_FindKeyUses(benchmark::State& state) {
  const std::string source = SyntheticSource(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc_tool::FindKeyUses(source));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_FindKeyUses)->Arg(10)->Arg(1000);

// A #if line of N comments, which the lexer reads in one pass.
void BM_FindKeyUsesDirectiveComments(benchmark::State& state) {
  std::string source = "#if 0";
  for (int64_t i = 0; i < state.range(0); ++i) source += " /* a comment */";
  source += "\nTranslate(\"a\");\n#endif\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc_tool::FindKeyUses(source));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_FindKeyUsesDirectiveComments)->Arg(1000)->Arg(100000);

// A --sources-exclude glob of N stars against a 100-character name that it does not match.
void BM_GlobMatchesStars(benchmark::State& state) {
  std::string glob;
  for (int64_t i = 0; i < state.range(0); ++i) glob += "*a";
  glob += "*b";
  const std::string name(100, 'a');
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc_tool::GlobMatches(glob, name));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GlobMatchesStars)->Arg(2)->Arg(6)->Arg(20);

}  // namespace
