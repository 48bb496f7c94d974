/*
 * Carries opaque byte strings between nodes over gRPC's generic API. For an incoming call the
 * service creates a reactor that reads the request, hands it to the dispatch, writes the answer
 * when the callback runs and deletes itself at the end. Call is the client side: it turns gRPC's
 * callback style into a blocking call over a channel kept per address. Calls are served only
 * between Start and Stop, whereas Call needs no running server and its channels outlast Stop.
 */
#include "platform/lumora/cluster/GrpcTransport.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <future>
#include <vector>

namespace NLumora {

namespace {

std::string ToText(const grpc::ByteBuffer& buffer) {
    std::vector<grpc::Slice> slices;
    std::string text;
    if (!buffer.Dump(&slices).ok()) return text;
    for (const auto& slice : slices) text.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
    return text;
}

grpc::ByteBuffer ToBuffer(const std::string& text) {
    // The slice copies the text, so the buffer stays valid after the caller's string is gone.
    grpc::Slice slice(text);
    return grpc::ByteBuffer(&slice, 1);
}

// One incoming call: read the request, dispatch it, write the answer once it comes. A late
// answer after the call has ended (cancelled, or the server stopped) is dropped.
class CallReactor final : public grpc::ServerGenericBidiReactor {
public:
    explicit CallReactor(const GrpcTransport::Dispatch& dispatch) : _dispatch(dispatch), _guard(std::make_shared<Guard>()) {
        _guard->reactor = this;
        StartRead(&_request);
    }

    void OnReadDone(bool ok) override {
        if (!ok) {
            Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request"));
            return;
        }
        // The callback holds the guard instead of the reactor, because it may run after OnDone has
        // deleted the reactor; the null pointer then tells it to drop the answer.
        auto guard = _guard;
        _dispatch(ToText(_request), [guard](std::string bytes) {
            std::lock_guard lock(guard->mutex);
            if (guard->reactor == nullptr || guard->answered) return;
            guard->answered = true;
            // gRPC reads the response through a pointer until the write is done, so it has to be a
            // member and not a local of this callback.
            guard->reactor->_response = ToBuffer(bytes);
            guard->reactor->StartWriteAndFinish(&guard->reactor->_response, grpc::WriteOptions(), grpc::Status::OK);
        });
    }
    void OnWriteDone(bool) override {}
    void OnCancel() override {
        std::lock_guard lock(_guard->mutex);
        if (_guard->answered) return;
        _guard->answered = true;
        Finish(grpc::Status::CANCELLED);
    }
    void OnDone() override {
        {
            // Clearing the pointer under the lock waits for a callback that is still using the
            // reactor. The lock is released before the delete, which drops the reactor's own hold
            // on the guard.
            std::lock_guard lock(_guard->mutex);
            _guard->reactor = nullptr;
        }
        delete this;
    }

private:
    struct Guard {
        std::recursive_mutex mutex;
        CallReactor* reactor = nullptr;
        bool answered = false;
    };

    // Refers to the service's copy, so the service has to outlive its reactors.
    const GrpcTransport::Dispatch& _dispatch;
    std::shared_ptr<Guard> _guard;
    grpc::ByteBuffer _request;
    grpc::ByteBuffer _response;
};

}  // namespace

class GrpcTransport::Service final : public grpc::CallbackGenericService {
public:
    explicit Service(Dispatch dispatch) : _dispatch(std::move(dispatch)) {}
    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override {
        if (context->method() != Method) {
            class Refuse final : public grpc::ServerGenericBidiReactor {
            public:
                Refuse() { Finish(grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "unknown method")); }
                void OnDone() override { delete this; }
            };
            return new Refuse;
        }
        return new CallReactor(_dispatch);
    }

private:
    Dispatch _dispatch;
};

GrpcTransport::GrpcTransport(GrpcConfig config, Dispatch dispatch)
    : _config(std::move(config)), _service(std::make_unique<Service>(std::move(dispatch))) {}

GrpcTransport::~GrpcTransport() { Stop(); }

bool GrpcTransport::Start(std::string& error) {
    grpc::ServerBuilder builder;
    int boundPort = 0;
    builder.AddListeningPort("0.0.0.0:" + std::to_string(_config.port), grpc::InsecureServerCredentials(), &boundPort);
    builder.RegisterCallbackGenericService(_service.get());
    grpc::ResourceQuota quota;
    // The thread limit is the configured number held between 2 and 64: 1 gives 2, 10 stays 10 and
    // 200 gives 64.
    quota.SetMaxThreads(std::max(2, std::min(_config.serverMaxNumberOfRpcs, 64)));
    builder.SetResourceQuota(quota);
    _server = builder.BuildAndStart();
    if (!_server || boundPort == 0) {
        error = "gRPC cannot listen on port " + std::to_string(_config.port);
        _server.reset();
        return false;
    }
    return true;
}

bool GrpcTransport::Call(const std::string& address, const std::string& request, std::string& answer, std::string& error) {
    std::shared_ptr<grpc::Channel> channel;
    {
        std::lock_guard lock(_channelsMutex);
        auto& known = _channels[address];
        if (!known) known = grpc::CreateChannel(address, grpc::InsecureChannelCredentials());
        // Taking a copy lets the lock cover the lookup alone, so a slow peer does not hold up
        // calls to others.
        channel = known;
    }
    grpc::GenericStub stub(channel);
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(_config.clientRpcTimeoutMs));
    const grpc::ByteBuffer requestBuffer = ToBuffer(request);
    grpc::ByteBuffer responseBuffer;
    std::promise<grpc::Status> done;
    stub.UnaryCall(&context, Method, grpc::StubOptions(), &requestBuffer, &responseBuffer,
                   [&done](grpc::Status status) { done.set_value(std::move(status)); });
    // The call works on this function's locals (context, buffers, promise), so returning before
    // the callback has run would leave it with dangling pointers. The deadline bounds the wait
    // when the peer stays silent.
    const grpc::Status status = done.get_future().get();
    if (!status.ok()) {
        error = "gRPC " + address + ": " + status.error_message();
        return false;
    }
    answer = ToText(responseBuffer);
    return true;
}

void GrpcTransport::Stop() {
    if (!_server) return;
    // Calls still running at the deadline are cancelled, which is how a call whose handler has not
    // answered comes to its end; Wait then returns once the server is down.
    _server->Shutdown(std::chrono::system_clock::now() + std::chrono::milliseconds(_config.serverShutdownDeadlineMs));
    _server->Wait();
    _server.reset();
}

}  // namespace NLumora
