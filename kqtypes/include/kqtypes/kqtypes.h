/// \file
/// Umbrella header of the kqtypes value-type library: strings, dynamic values, dictionaries,
/// arrays, times, file URLs and files.
#pragma once

#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TAny.h>
#include <kqtypes/KQ_TArray.h>
#include <kqtypes/KQ_TDict.h>
#include <kqtypes/KQ_TFile.h>
#include <kqtypes/KQ_TString.h>
#include <kqtypes/KQ_TTime.h>
#include <kqtypes/KQ_TURL.h>
