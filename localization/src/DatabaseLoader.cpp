// Placeholder until loading lands.
#include <localization/Loc.h>
