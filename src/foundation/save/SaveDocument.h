#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/save/SaveValue.h"

namespace torvane {

// A versioned tree of save values with a compact little-endian binary form in which a key
// repeated anywhere in the document is written once and referred back to.
class SaveDocument {
public:
    // The binary form as a new byte array.
    std::vector<uint8_t> ToRawBytes() const;
    // No bytes give a new empty document. Failures are those of IBinarizable::ReadBinary;
    // bytes behind the root are ignored.
    static SaveDocument FromRawBytes(std::span<const uint8_t> data);

    int32_t Version = 0;
    SaveObject Root;
};

// A resource asset that keeps one document in its binary form.
class SaveDocumentAsset {
public:
    SaveDocumentAsset() = default;
    explicit SaveDocumentAsset(std::vector<uint8_t> data) : _data(std::move(data)) {}

    // A new document on every read.
    SaveDocument Document() const { return SaveDocument::FromRawBytes(_data); }
    void SetDocument(const SaveDocument& document) { _data = document.ToRawBytes(); }

    const std::vector<uint8_t>& Data() const { return _data; }

private:
    std::vector<uint8_t> _data;
};

}  // namespace torvane
