#include "CachedValue.h"

namespace VexoUtilities {

bool CachedValue::m_haveCachedValue = false;
double CachedValue::m_cachedValue = 0.0;

} // namespace VexoUtilities
