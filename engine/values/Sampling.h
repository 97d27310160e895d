#pragma once

#include "filters/ColumnVector.h"
#include "filters/SquareMatrix.h"

namespace VexoUtilities {

double sampleFromUniform(double lower, double upper);
double sampleFromGaussian(double mean, double deviation);
VexoMatrix::ColumnVector sampleFromMultivariateGaussian(const VexoMatrix::ColumnVector& mean,
                                                        const VexoMatrix::SquareMatrix& covariance);
// Reseeds the generator as at process start and drops the cached Gaussian draw.
void resetSampling();

} // namespace VexoUtilities
