#pragma once

#include <string>

#include "loading/ModelReader.h"

namespace VexoReaders_Impl {

// Reader of XML model documents.
class VXMReader : public VexoReaders::ModelReader {
public:
    using ModelReader::ModelReader;

    void parse() override;
    bool invariant() const { return true; }
};

} // namespace VexoReaders_Impl
