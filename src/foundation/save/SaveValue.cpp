/*
 * Turns a tree of save values into bytes and back. A container writes a count and then, for each
 * child, a type byte followed by the child's body, so a body never carries its own type and the
 * root's type is left to the caller. Reading mirrors this: the container reads the type byte,
 * creates the matching empty value and lets it fill itself. One KeyStore passes through the whole
 * recursion, so keys must be read in the order they were written for back-references to resolve.
 */
#include "foundation/save/SaveValue.h"

#include <string>

#include "foundation/core/Exceptions.h"

namespace torvane {
namespace {

// A count is refused before anything is allocated for it: every entry takes at least one byte,
// so a larger count means the data ends too early.
int32_t ReadCount(ByteReader& reader) {
    const int32_t count = reader.ReadInt32();
    if (count < 0) throw FormatException("Save document count " + std::to_string(count) + " is negative");
    // Negative counts must be gone by here, because the cast would turn -1 into a huge unsigned
    // number. With 5 bytes left a count of 5 passes and 6 is refused.
    if (static_cast<std::size_t>(count) > reader.Remaining()) {
        throw EndOfStreamException("Save document count " + std::to_string(count) + " does not fit the " +
                                   std::to_string(reader.Remaining()) + " bytes left");
    }
    return count;
}

std::unique_ptr<SaveValue> ReadValue(ByteReader& reader, KeyStore& keyStore) {
    const uint8_t type = reader.ReadByte();
    // Type 0 and numbers above 5 give null, which is refused before any of the body is read.
    auto value = SaveValue::Instantiate(type);
    if (!value) throw FormatException("Unknown save value type " + std::to_string(type));
    value->ReadBinary(reader, keyStore);
    return value;
}

// Ties one nesting level to a scope, so the level is also left when a read further down throws. If
// EnterNested itself throws, the destructor does not run and LeaveNested is not called.
class NestingGuard {
public:
    explicit NestingGuard(KeyStore& keyStore) : _keyStore(keyStore) { _keyStore.EnterNested(); }
    ~NestingGuard() { _keyStore.LeaveNested(); }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    KeyStore& _keyStore;
};

}  // namespace

std::unique_ptr<SaveValue> SaveValue::Instantiate(int type) {
    switch (type) {
        case static_cast<int>(SaveValueType::Object): return std::make_unique<SaveObject>();
        case static_cast<int>(SaveValueType::Array): return std::make_unique<SaveArray>();
        case static_cast<int>(SaveValueType::String): return std::make_unique<SaveString>();
        case static_cast<int>(SaveValueType::Number): return std::make_unique<SaveNumber>();
        case static_cast<int>(SaveValueType::Bool): return std::make_unique<SaveBool>();
        default: return nullptr;
    }
}

void SaveObject::WriteBinary(ByteWriter& writer, KeyStore& keyStore) const {
    writer.Write(static_cast<int32_t>(_items.size()));
    for (const auto& [key, value] : _items) {
        // Key, type byte and body must keep this order, which ReadBinary relies on.
        writer.Write(keyStore.Add(key));
        writer.WriteByte(static_cast<uint8_t>(value->GetSaveValueType()));
        value->WriteBinary(writer, keyStore);
    }
}

void SaveObject::ReadBinary(ByteReader& reader, KeyStore& keyStore) {
    NestingGuard nesting(keyStore);
    const int32_t count = ReadCount(reader);
    for (int32_t n = 0; n < count; ++n) {
        // The key has to be resolved before the value is read: a nested object's keys go through
        // the same store, and the writer added this key ahead of them.
        std::string key = keyStore.Get(reader.ReadString());
        Set(std::move(key), ReadValue(reader, keyStore));
    }
}

void SaveObject::Set(std::string key, std::unique_ptr<SaveValue> value) {
    // The key is copied into the map here, so it is still whole for the move below. Reading a, b,
    // a stores positions 0 and 1; the second a finds 0 and replaces that value, leaving two
    // entries.
    const auto [found, added] = _positions.try_emplace(key, _items.size());
    if (added) {
        _items.emplace_back(std::move(key), std::move(value));
    } else {
        _items[found->second].second = std::move(value);
    }
}

void SaveArray::WriteBinary(ByteWriter& writer, KeyStore& keyStore) const {
    writer.Write(static_cast<int32_t>(_items.size()));
    for (const auto& value : _items) {
        writer.WriteByte(static_cast<uint8_t>(value->GetSaveValueType()));
        value->WriteBinary(writer, keyStore);
    }
}

void SaveArray::ReadBinary(ByteReader& reader, KeyStore& keyStore) {
    // Only objects and arrays open a level, since the other kinds hold no children.
    NestingGuard nesting(keyStore);
    const int32_t count = ReadCount(reader);
    for (int32_t n = 0; n < count; ++n) _items.push_back(ReadValue(reader, keyStore));
}

void SaveString::WriteBinary(ByteWriter& writer, KeyStore&) const { writer.Write(std::string_view(Value)); }

void SaveString::ReadBinary(ByteReader& reader, KeyStore&) { Value = reader.ReadString(); }

void SaveNumber::WriteBinary(ByteWriter& writer, KeyStore&) const { writer.WriteDouble(Value); }

void SaveNumber::ReadBinary(ByteReader& reader, KeyStore&) { Value = reader.ReadDouble(); }

void SaveBool::WriteBinary(ByteWriter& writer, KeyStore&) const { writer.Write(Value); }

void SaveBool::ReadBinary(ByteReader& reader, KeyStore&) { Value = reader.ReadBoolean(); }

}  // namespace torvane
