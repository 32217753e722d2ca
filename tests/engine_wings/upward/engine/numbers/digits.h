// A number rule that reaches up into the reading: the check must refuse it.
#pragma once

#include "engine/reading/lines.h"
