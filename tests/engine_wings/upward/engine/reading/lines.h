// The reading, above the numbers.
#pragma once

#include "engine/numbers/digits.h"
