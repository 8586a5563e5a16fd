// KQ_TString's own operations on texts of the lengths a translation table holds: a short key
// (inline), a text of a usual length (60 units, on the heap), each in Latin-1 and UTF-16.
#include <benchmark/benchmark.h>
#include <kqtypes/KQ_TString.h>

#include <string>

namespace {

// The text of a case: 0 a 20-unit ASCII key, 1 a 60-unit Latin-1 text with accented letters,
// 2 a 60-unit UTF-16 text.
KQ_TString Sample(int64_t which) {
  std::u16string units;
  const size_t length = which == 0 ? 20 : 60;
  for (size_t i = 0; i < length; ++i) {
    char16_t u = static_cast<char16_t>(u'a' + i % 26);
    if (which >= 1 && i % 7 == 3) u = u'\u00E9';
    if (which == 2 && i % 7 == 5) u = u'\u20AC';
    units.push_back(u);
  }
  return KQ_TString(units.data(), static_cast<int32_t>(units.size()));
}

void SampleArgs(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1)->Arg(2); }

void BM_StringCopy(benchmark::State& state) {
  const KQ_TString source = Sample(state.range(0));
  for (auto _ : state) {
    KQ_TString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_StringCopy)->Apply(SampleArgs);

void BM_StringMove(benchmark::State& state) {
  KQ_TString a = Sample(state.range(0));
  for (auto _ : state) {
    KQ_TString b(std::move(a));
    benchmark::DoNotOptimize(b);
    a = std::move(b);
  }
}
BENCHMARK(BM_StringMove)->Apply(SampleArgs);

// A text built from ten appends of the sample.
void BM_StringAppend(benchmark::State& state) {
  const KQ_TString part = Sample(state.range(0));
  for (auto _ : state) {
    KQ_TString text;
    for (int i = 0; i < 10; ++i) text.Append(part);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StringAppend)->Apply(SampleArgs);

// Two equal texts in separate storage: the comparison reads them whole.
void BM_StringCompare(benchmark::State& state) {
  const KQ_TString a = Sample(state.range(0));
  const KQ_TString b = Sample(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.Compare(b));
    benchmark::DoNotOptimize(a == b);
  }
}
BENCHMARK(BM_StringCompare)->Apply(SampleArgs);

// CharData and WideData of a string that keeps its derived forms: the second call onwards.
void BM_StringCharData(benchmark::State& state) {
  const KQ_TString s = Sample(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(s.CharData());
}
BENCHMARK(BM_StringCharData)->Apply(SampleArgs);

void BM_StringWideData(benchmark::State& state) {
  const KQ_TString s = Sample(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(s.WideData());
}
BENCHMARK(BM_StringWideData)->Apply(SampleArgs);

// A fresh copy's CharData: the derived form built, for the texts that need one, and freed.
void BM_StringCopyCharData(benchmark::State& state) {
  const KQ_TString source = Sample(state.range(0));
  for (auto _ : state) {
    KQ_TString copy(source);  // NOLINT(performance-unnecessary-copy-initialization): measured
    benchmark::DoNotOptimize(copy.CharData());
  }
}
BENCHMARK(BM_StringCopyCharData)->Apply(SampleArgs);

}  // namespace
