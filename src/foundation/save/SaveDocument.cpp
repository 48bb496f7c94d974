/*
 * Writes the version and then the root object, and reads them back in that order. Each call starts
 * with its own KeyStore, so back-references stay within one document.
 */
#include "foundation/save/SaveDocument.h"

namespace torvane {

std::vector<uint8_t> SaveDocument::ToRawBytes() const {
    ByteWriter writer;
    KeyStore keyStore;
    writer.Write(Version);
    Root.WriteBinary(writer, keyStore);
    return writer.ToArray();
}

SaveDocument SaveDocument::FromRawBytes(std::span<const uint8_t> data) {
    SaveDocument document;
    if (data.empty()) return document;
    ByteReader reader(data);
    KeyStore keyStore;
    document.Version = reader.ReadInt32();
    document.Root.ReadBinary(reader, keyStore);
    return document;
}

}  // namespace torvane
