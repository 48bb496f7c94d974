/*
 * Adapts the older netlib layer to the gameplay network interfaces, so message code works with
 * INetworkWriter, INetworkReader and INetworkConnection alone. A received LegacyMessage is wrapped
 * in a LegacyNetMessageWrapper, which hands out a reader for the body and a connection for the
 * answer. The server class turns its virtual callbacks into assignable handlers. The connection,
 * pool and message wrappers all refer to that server through weak pointers, so none of them keeps
 * it alive.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"
#include "net/transport/INetworkConnection.h"
#include "net/transport/INetworkConnectionPool.h"
#include "net/transport/INetworkMessage.h"
#include "platform/netlib/LegacyMessage.h"
#include "platform/netlib/LegacyReader.h"
#include "platform/netlib/LegacySimpleServer.h"
#include "platform/netlib/LegacyWriter.h"

namespace torvane {

// The gameplay writer over the older layer's writer; a string_view without data is the null
// string.
class LegacyNetWriterWrapper final : public INetworkWriter {
public:
    using INetworkWriter::Write;

    // Keeps a reference and owns nothing: the writer must outlive this wrapper.
    explicit LegacyNetWriterWrapper(platform::netlib::LegacyWriter& writer) : _writer(writer) {}

    // The static type of the argument picks the overload and with it the width on the wire.
    // Callers therefore cast sizes and enum values to int32 before writing, and changing a field's
    // type can change the format silently.
    void Write(float value) override { _writer.WriteSingle(value); }
    void Write(std::int32_t value) override { _writer.WriteInt32(value); }
    void Write(std::string_view value) override { _writer.WriteString(value); }
    void Write(std::int16_t value) override { _writer.WriteInt16(value); }
    void Write(std::span<const std::uint8_t> bytes) override { _writer.WriteBytes(bytes); }
    void Write(std::uint16_t value) override { _writer.WriteUInt16(value); }
    void Write(bool value) override { _writer.WriteBoolean(value); }
    void Write(std::uint32_t value) override { _writer.WriteUInt32(value); }
    // A vector has no form of its own on the wire: it goes as three singles, x, y, z, and a reader
    // must take them in that order.
    void Write(const platform::engine::Vector3& value) override {
        _writer.WriteSingle(value.x);
        _writer.WriteSingle(value.y);
        _writer.WriteSingle(value.z);
    }

    platform::netlib::LegacyWriter& Writer() { return _writer; }

private:
    platform::netlib::LegacyWriter& _writer;
};

// Holds its LegacyReader by value, unlike the writer wrapper, so it can be built from a temporary
// such as the result of LegacyMessage::Reader().
class LegacyNetReaderWrapper final : public INetworkReader {
public:
    LegacyNetReaderWrapper() = default;
    explicit LegacyNetReaderWrapper(platform::netlib::LegacyReader reader) : _reader(reader) {}

    // Replaces the reader, so one wrapper can serve several messages in turn; after default
    // construction this is how it gets its data.
    void SetReader(platform::netlib::LegacyReader reader) { _reader = reader; }

    std::uint32_t ReadUInt32() override { return _reader.ReadUInt32(); }
    std::int32_t ReadInt32() override { return _reader.ReadInt32(); }
    std::int16_t ReadInt16() override { return _reader.ReadInt16(); }
    std::uint16_t ReadUInt16() override { return _reader.ReadUInt16(); }
    float ReadSingle() override { return _reader.ReadSingle(); }
    bool ReadBoolean() override { return _reader.ReadBoolean(); }
    // A null string comes back as an empty one, so code behind this interface cannot tell the two
    // apart.
    std::string ReadString() override { return _reader.ReadString().value_or(std::string()); }
    platform::engine::Vector3 ReadVector3() override;
    void ReadBytes(std::span<std::uint8_t> destination) override { _reader.ReadBytes(destination); }
    std::size_t Remaining() const override { return _reader.Remaining(); }

private:
    platform::netlib::LegacyReader _reader;
};

// The simple server with its five callbacks raised as events.
class LegacyNetSimpleServerImp final : public platform::netlib::LegacySimpleServer {
public:
    // Each event holds a single handler: assigning another replaces the first.
    std::function<void(std::int32_t)> OnConnectedEvent;
    std::function<void(std::int32_t)> OnDisconnectedEvent;
    std::function<void(std::int32_t, std::uint8_t)> OnConnectErrorEvent;
    std::function<void(std::int32_t, std::uint8_t)> OnDisconnectErrorEvent;
    std::function<void(std::int32_t, std::uint8_t)> OnDataErrorEvent;

protected:
    // The test matters here and in the overrides below: calling an empty std::function throws
    // std::bad_function_call, so an event without a handler is skipped.
    void OnConnectError(std::int32_t id, std::uint8_t error) override {
        if (OnConnectErrorEvent) OnConnectErrorEvent(id, error);
    }
    void OnDataError(std::int32_t id, std::uint8_t error) override {
        if (OnDataErrorEvent) OnDataErrorEvent(id, error);
    }
    void OnDisconnectError(std::int32_t id, std::uint8_t error) override {
        if (OnDisconnectErrorEvent) OnDisconnectErrorEvent(id, error);
    }
    void OnConnected(std::int32_t id) override {
        if (OnConnectedEvent) OnConnectedEvent(id);
    }
    void OnDisconnected(std::int32_t id) override {
        if (OnDisconnectedEvent) OnDisconnectedEvent(id);
    }
};

// One connection of the simple server; held weakly, so a wrapper kept past the server sends
// nothing.
class LegacyNetConnectionWrapper final : public INetworkConnection {
public:
    LegacyNetConnectionWrapper(std::weak_ptr<LegacyNetSimpleServerImp> server, std::int32_t connectionId)
        : _server(std::move(server)), _connectionId(connectionId) {}

    std::int32_t connectionId() const override { return _connectionId; }
    // Send uses channel 0 and SendUnreliable channel 1; the two differ in nothing else.
    bool Send(std::int16_t msgType, const IMessageBase& msg) override { return SendByChannel(0, msgType, msg); }
    bool SendUnreliable(std::int16_t msgType, const IMessageBase& msg) override { return SendByChannel(1, msgType, msg); }
    // Disconnects, then lets the connection go.
    void Disconnect() override;

private:
    bool SendByChannel(std::uint8_t channel, std::int16_t msgType, const IMessageBase& msg);

    // Weak, because a shared pointer here would keep the server alive for as long as anyone held a
    // connection.
    std::weak_ptr<LegacyNetSimpleServerImp> _server;
    std::int32_t _connectionId = 0;
    platform::netlib::LegacyWriter _writer;
};

// Keeps no list of connections: its only state is the weak pointer to the server.
class LegacyNetConnectionPool final : public INetworkConnectionPool {
public:
    explicit LegacyNetConnectionPool(std::weak_ptr<LegacyNetSimpleServerImp> server) : _server(std::move(server)) {}

    std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const override;
    std::vector<std::shared_ptr<INetworkConnection>> Connections() const override;
    // Live connections; empty slots are not counted.
    std::int32_t ConnectionsCount() const override;

private:
    std::weak_ptr<LegacyNetSimpleServerImp> _server;
};

class LegacyNetMessageWrapper final : public INetworkMessage {
public:
    LegacyNetMessageWrapper(const platform::netlib::LegacyMessage& message, std::weak_ptr<LegacyNetSimpleServerImp> server)
        : _msg(message), _server(std::move(server)) {}

    // The interface carries ids as int16; the gameplay ids, at most 5041, fit without change.
    std::int16_t msgType() const override { return static_cast<std::int16_t>(_msg.type); }
    // Each call makes a new wrapper, so two results for the same connection are different objects:
    // compare connectionId(), not the pointers.
    std::shared_ptr<INetworkConnection> conn() const override {
        return std::make_shared<LegacyNetConnectionWrapper>(_server, _msg.connectionId);
    }
    // Each call also makes a new reader, owned by the caller; what one reader object has consumed
    // is not recorded in this wrapper.
    std::unique_ptr<INetworkReader> reader() const override { return std::make_unique<LegacyNetReaderWrapper>(_msg.Reader()); }
    std::int32_t channelId() const override { return _msg.channel; }
    // The first size bytes in hexadecimal.
    std::string Dump(const std::uint8_t* payload, int size) const override;

private:
    platform::netlib::LegacyMessage _msg;
    std::weak_ptr<LegacyNetSimpleServerImp> _server;
};

}  // namespace torvane
