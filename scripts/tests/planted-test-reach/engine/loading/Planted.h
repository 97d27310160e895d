#pragma once

// A reader reaching for test support: the include check must refuse it.
#include "testing/LoadingFixture.h"
