// A test reaching into another folder's tests: the include check must refuse it.
#include "loading/tests/XmlFixture.h"
