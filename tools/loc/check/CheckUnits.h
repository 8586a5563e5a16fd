// The units of a check, which run on threads of their own: a database's base texts, one
// translation file, and one locale's coverage. A unit writes only its own findings (and, for the
// base texts, its plan's base findings) and holds its own ICU objects.
#pragma once

#include <string>
#include <vector>

#include "check/CheckPlan.h"
#include "check/Checks.h"
#include "check/Finding.h"

namespace loc_tool {

// The findings of the base texts of `plan`, which has a base file; keeps in `plan` what its
// translations are checked against (the base texts' findings, the keys of the translations, the
// base texts cut in two or swallowed).
std::vector<Diagnostic> CheckBaseTexts(const CheckInput& input, DatabasePlan& plan);

// The findings of the translation file `name`, of locale suffix `suffix`, of `plan`: its name,
// its keys, and each text against its base text. After CheckBaseTexts of `plan`.
std::vector<Diagnostic> CheckTranslationFile(const CheckInput& input, const DatabasePlan& plan,
                                             const std::string& suffix, const std::string& name);

// The coverage of `locale` by the files of `plan`, which has a base file.
Coverage CoverageOf(const CheckInput& input, const DatabasePlan& plan, const std::string& locale);

}  // namespace loc_tool
