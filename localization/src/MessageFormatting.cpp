// Placeholder until formatting lands.
#include "MessageFormatting.h"
