#pragma once

#include <string>

#include "loading/HarnessReader.h"

namespace VexoReaders_Impl {

// Reader of XML harness documents.
class VXHReader : public VexoReaders::HarnessReader {
public:
    using HarnessReader::HarnessReader;

    VexoSystemModel::HybridState* parse() override;
    bool invariant() const { return true; }
};

} // namespace VexoReaders_Impl
