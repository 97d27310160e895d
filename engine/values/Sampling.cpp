/*
 * Draws uniform, Gaussian and multivariate Gaussian samples from std::rand, so every stream
 * follows the one process-wide seed. Gaussian draws come in pairs; the spare waits in
 * CachedValue's static members for the next call, and resetSampling reseeds and drops it so runs
 * repeat.
 */
#include "values/Sampling.h"

#include <cmath>
#include <cstdlib>

#include "values/CachedValue.h"

namespace VexoUtilities {

namespace {
double draw() { return std::rand() / 2147483647.0; }
} // namespace

// Maps a draw in proportion onto the range: lower 2, upper 6 and a draw of 0.25 give 3.
double sampleFromUniform(double lower, double upper) { return draw() * (upper - lower) + lower; }

// Polar method: each accepted pair gives two independent draws, the second kept for the next call.
double sampleFromGaussian(double mean, double deviation) {
    // The spare is standard normal, so it takes this call's mean and deviation.
    if (CachedValue::m_haveCachedValue) {
        CachedValue::m_haveCachedValue = false;
        return mean + deviation * CachedValue::m_cachedValue;
    }
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    do {
        u = 2 * draw() - 1;
        v = 2 * draw() - 1;
        s = u * u + v * v;
    } while (s >= 1);
    const double f = std::sqrt(-2 * std::log(s) / s);
    CachedValue::m_cachedValue = v * f;
    CachedValue::m_haveCachedValue = true;
    return mean + deviation * u * f;
}

VexoMatrix::ColumnVector sampleFromMultivariateGaussian(const VexoMatrix::ColumnVector& mean,
                                                        const VexoMatrix::SquareMatrix& covariance) {
    VexoMatrix::ColumnVector z(mean.rows());
    for (std::uint64_t i = 0; i < mean.rows(); ++i) {
        z(i, 0) = sampleFromGaussian(0.0, 1.0);
    }
    // Scaling independent standard normals by the Cholesky factor of the covariance gives draws
    // with that covariance.
    VexoMatrix::Matrix result = covariance.choleskyDecomposition() * z;
    result += mean;
    return VexoMatrix::ColumnVector(result);
}

void resetSampling() {
    std::srand(1);
    CachedValue::m_haveCachedValue = false;
    CachedValue::m_cachedValue = 0.0;
}

} // namespace VexoUtilities
