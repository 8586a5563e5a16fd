# Fails unless the shared library exports exactly the public members of Loc and of the types of
# its Texts, and the module hook.
set(expected
  "Loc::AddDatabase(KQ_TString const&)"
  "Loc::GetTexts() const"
  "Loc::Instance()"
  "Loc::Loc(Loc const&)"
  "Loc::SetContextProperties(KQ_TDict const&)"
  "Loc::Translate(KQ_TString const&) const"
  "Loc::Translate(KQ_TString const&, KQ_TArray const&) const"
  "Loc::operator=(Loc const&)"
  "Loc::~Loc()"
  "__KQ_INITIALIZATION_FUNCTION_Loc__"
  "Loc::AddDatabase(KQ_TString const&, std::vector<localization::LoadReport, std::allocator<localization::LoadReport> >&)"
  "Loc::SetDiagnosticSink(std::function<void (std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)>)"
  "Loc::BestLocale(std::basic_string_view<char, std::char_traits<char> >) const"
  "Loc::TextsFor(KQ_TString const&) const"
  "Loc::TextsFor(std::basic_string_view<char, std::char_traits<char> >) const"
  "Loc::TextsFor(char const*) const"
  "Loc::TextsFor(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) const"
  "localization::PreparedKey::PreparedKey(KQ_TString const&)"
  "localization::PreparedKey::PreparedKey(std::basic_string_view<char, std::char_traits<char> >)"
  "localization::TextView::ToUtf8[abi:cxx11]() const"
  "localization::Texts::Find(KQ_TString const&) const"
  "localization::Texts::Find(localization::PreparedKey const&) const"
  "localization::Texts::Find(std::basic_string_view<char, std::char_traits<char> >) const"
  "localization::Texts::Locale() const"
  "localization::Texts::Texts()"
  "localization::Texts::Texts(localization::Texts const&)"
  "localization::Texts::Texts(localization::Texts&&)"
  "localization::Texts::TimeZone() const"
  "localization::Texts::Translate(KQ_TString const&) const"
  "localization::Texts::Translate(KQ_TString const&, KQ_TArray const&) const"
  "localization::Texts::Translate(KQ_TString const&, localization::FormatArgument const*, unsigned long) const"
  "localization::Texts::Translate(localization::PreparedKey const&) const"
  "localization::Texts::Translate(localization::PreparedKey const&, KQ_TArray const&) const"
  "localization::Texts::Translate(localization::PreparedKey const&, localization::FormatArgument const*, unsigned long) const"
  "localization::Texts::WithTimeZone(std::basic_string_view<char, std::char_traits<char> >) const"
  "localization::Texts::operator=(localization::Texts const&)"
  "localization::Texts::operator=(localization::Texts&&)"
  "localization::Texts::~Texts()")

execute_process(COMMAND nm -D --defined-only -C ${LIBRARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(exported "")
foreach(line ${lines})
  if(line STREQUAL "" OR line MATCHES "^[0-9a-f]+ A ")  # version nodes, not code
    continue()
  endif()
  # "address type name": the name may hold blanks.
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  list(APPEND exported "${name}")
endforeach()
list(REMOVE_DUPLICATES exported)  # a constructor or destructor has two entry points
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " exported "${exported}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "exported:\n  ${exported}\nexpected:\n  ${expected}")
endif()
