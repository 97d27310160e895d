#pragma once

// A value type reaching up to the API floor: the include check must refuse it.
#include "api/Vexo.h"
