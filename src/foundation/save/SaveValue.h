#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "foundation/save/KeyStore.h"

namespace torvane {

enum class SaveValueType : uint8_t { Invalid = 0, Object = 1, Array = 2, String = 3, Number = 4, Bool = 5 };

// Writes and reads its own body of a save document's binary form.
class IBinarizable {
public:
    virtual ~IBinarizable() = default;
    virtual void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const = 0;
    // Throws EndOfStreamException on truncated data, FormatException on an unknown value type,
    // a count larger than the bytes left or too deep a nesting, std::out_of_range on a
    // back-reference to a key not yet seen.
    virtual void ReadBinary(ByteReader& reader, KeyStore& keyStore) = 0;
};

// One typed value of a save document.
class SaveValue : public IBinarizable {
public:
    virtual SaveValueType GetSaveValueType() const = 0;

    // A new value of the kind with this type number (1 to 5); none for any other number.
    static std::unique_ptr<SaveValue> Instantiate(int type);
};

// String keys to values, enumerated in the order the keys first appeared.
class SaveObject final : public SaveValue {
public:
    using Entry = std::pair<std::string, std::unique_ptr<SaveValue>>;

    SaveValueType GetSaveValueType() const override { return SaveValueType::Object; }
    void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const override;
    // A key read twice keeps its first place and the last value.
    void ReadBinary(ByteReader& reader, KeyStore& keyStore) override;

    std::size_t Count() const { return _items.size(); }
    std::vector<Entry>::const_iterator begin() const { return _items.begin(); }
    std::vector<Entry>::const_iterator end() const { return _items.end(); }

private:
    void Set(std::string key, std::unique_ptr<SaveValue> value);

    std::vector<Entry> _items;
    std::unordered_map<std::string, std::size_t> _positions;
};

class SaveArray final : public SaveValue {
public:
    SaveValueType GetSaveValueType() const override { return SaveValueType::Array; }
    void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const override;
    void ReadBinary(ByteReader& reader, KeyStore& keyStore) override;

    std::size_t Count() const { return _items.size(); }
    std::vector<std::unique_ptr<SaveValue>>::const_iterator begin() const { return _items.begin(); }
    std::vector<std::unique_ptr<SaveValue>>::const_iterator end() const { return _items.end(); }

private:
    std::vector<std::unique_ptr<SaveValue>> _items;
};

class SaveString final : public SaveValue {
public:
    SaveValueType GetSaveValueType() const override { return SaveValueType::String; }
    void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const override;
    void ReadBinary(ByteReader& reader, KeyStore& keyStore) override;

    std::string Value;
};

class SaveNumber final : public SaveValue {
public:
    SaveValueType GetSaveValueType() const override { return SaveValueType::Number; }
    void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const override;
    void ReadBinary(ByteReader& reader, KeyStore& keyStore) override;

    double Value = 0;
};

class SaveBool final : public SaveValue {
public:
    SaveValueType GetSaveValueType() const override { return SaveValueType::Bool; }
    void WriteBinary(ByteWriter& writer, KeyStore& keyStore) const override;
    // Any non-zero byte is true.
    void ReadBinary(ByteReader& reader, KeyStore& keyStore) override;

    bool Value = false;
};

}  // namespace torvane
