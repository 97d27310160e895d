#pragma once

namespace VexoUtilities {

// The second draw of the polar Gaussian method, kept for the next call.
class CachedValue {
public:
    static bool m_haveCachedValue;
    static double m_cachedValue;
};

} // namespace VexoUtilities
