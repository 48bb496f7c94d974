#pragma once

#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"

namespace torvane {

// A gameplay message body that writes and reads its own fields. It lives beside the writer and
// reader so that records of the lower layers (a car's input) can be message bodies.
class IMessageBase {
public:
    virtual ~IMessageBase() = default;
    virtual void Serialize(INetworkWriter& writer) const = 0;
    virtual void Deserialize(INetworkReader& reader) = 0;

protected:
    IMessageBase() = default;
    IMessageBase(const IMessageBase&) = default;
    IMessageBase& operator=(const IMessageBase&) = default;
};

}  // namespace torvane
