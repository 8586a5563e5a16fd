// Placeholder until the parser lands.
#include "PropertiesParser.h"
