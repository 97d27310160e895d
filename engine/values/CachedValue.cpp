/*
 * Storage for the cached-draw statics, starting with nothing cached; the invariant asks for a
 * finite value only while one is cached.
 */
#include "values/CachedValue.h"

#include <cmath>

namespace VexoUtilities {

bool CachedValue::m_haveCachedValue = false;
double CachedValue::m_cachedValue = 0.0;

bool CachedValue::invariant() const { return !m_haveCachedValue || std::isfinite(m_cachedValue); }

} // namespace VexoUtilities
