/*
 * Covariance bundles two square noise matrices, copied in and exposed read-only; assignment is
 * copy-and-swap, so the argument's copy is made before either matrix changes.
 */
#pragma once

#include "filters/SquareMatrix.h"

namespace VexoSystemModel {

// Process-noise covariance (one row per state variable) and sensor-noise covariance (one row per
// output variable).
class Covariance {
public:
    Covariance() = default;
    Covariance(const VexoMatrix::SquareMatrix& processNoise, const VexoMatrix::SquareMatrix& sensorNoise)
        : m_processNoise(processNoise), m_sensorNoise(sensorNoise) {}
    Covariance(const Covariance&) = default;
    // Taking the argument by value means self-assignment works and a throwing copy leaves *this
    // untouched.
    Covariance& operator=(Covariance other) {
        swap(other);
        return *this;
    }
    void swap(Covariance& other) {
        m_processNoise.swap(other.m_processNoise);
        m_sensorNoise.swap(other.m_sensorNoise);
    }

    const VexoMatrix::SquareMatrix& getProcessNoise() const { return m_processNoise; }
    const VexoMatrix::SquareMatrix& getSensorNoise() const { return m_sensorNoise; }
    bool empty() const {
        // Empty only when both matrices hold zero elements.
        return m_processNoise.rows() * m_processNoise.columns() == 0 &&
               m_sensorNoise.rows() * m_sensorNoise.columns() == 0;
    }
    bool invariant() const {
        return m_processNoise.rows() == m_processNoise.columns() && m_sensorNoise.rows() == m_sensorNoise.columns();
    }

private:
    VexoMatrix::SquareMatrix m_processNoise;
    VexoMatrix::SquareMatrix m_sensorNoise;
};

} // namespace VexoSystemModel
