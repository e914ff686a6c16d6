// The HTTP side of pentad-web's server, over Boost.Beast and Boost.Asio.

#include "web/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace pentad {

namespace {

namespace beast = boost::beast;
namespace http  = boost::beast::http;
namespace net   = boost::asio;
using tcp       = net::ip::tcp;
using namespace std::chrono_literals;

// Requests are handled on a few threads: a request that waits for a search to stop holds one.
constexpr int SERVING_THREADS = 4;

// A new connection's first request must arrive within 5 s, a kept connection's next within 2 s;
// an answer must be taken within 5 s.
constexpr auto FIRST_REQUEST_TIME = 5s;
constexpr auto KEEP_ALIVE_TIME    = 2s;
constexpr auto WRITE_TIME         = 5s;
// After a refusal whose body was not read, what the client still sends is read and dropped for
// up to a second before the connection closes: closing with unread bytes would reset it, and the
// client could lose the refusal.
constexpr auto LINGER_TIME = 1s;
// How often an event stream looks for news: the game wakes a waiting thread, not the network
// loop, and 20 ms is below what the eye notices on the page.
constexpr auto HTTP_STREAM_POLL = 20ms;

constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace

struct HttpServer::Core {
    Core(HttpHandlers serverHandlers, const HttpLimits& serverLimits) :
        handlers(std::move(serverHandlers)), limits(serverLimits) { }

    void Accept();
    // A connection ends; `stream` when it was an event stream.
    void Ended(bool stream);
    // A connection becomes an event stream: false (and nothing changes) at the streams' limit.
    bool BecomeStream();

    const HttpHandlers handlers;
    const HttpLimits   limits;

    std::mutex mutex;
    int        open      = 0;      // connections, streams aside
    int        streams   = 0;      // event streams
    bool       accepting = false;  // an accept is pending
    bool       stopping  = false;

    // Last, so that they go first: the connections they hold report to the members above.
    net::io_context   io{SERVING_THREADS};
    tcp::acceptor     acceptor{io};
    net::steady_timer retry{io};
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, HttpServer::Core& serverCore) :
        core(serverCore), stream(std::move(socket)), poll(stream.get_executor()) { }

    ~Connection() { core.Ended(events != nullptr); }

    void ReadHeader() {
        parser.emplace();
        parser->body_limit(core.limits.bodyBytes);
        stream.expires_after(answered ? KEEP_ALIVE_TIME : FIRST_REQUEST_TIME);
        http::async_read_header(
            stream, buffer, *parser, beast::bind_front_handler(&Connection::OnHeader, Self()));
    }

private:
    std::shared_ptr<Connection> Self() { return shared_from_this(); }

    // The connection ends at once on the network's faults and the client's silence; what is no
    // HTTP request is refused with 400, a body too large with 413.
    bool Failed(beast::error_code ec) {
        if (!ec)
            return false;
        if (ec == http::error::body_limit)
            Refuse(core.handlers.failure(413));
        else if (&ec.category() == &http::make_error_code(http::error::bad_target).category()
                 && ec != http::error::end_of_stream && ec != http::error::partial_message)
            Refuse(core.handlers.failure(400));
        else
            Close();
        return true;
    }

    void OnHeader(beast::error_code ec, size_t) {
        if (Failed(ec))
            return;
        if (std::optional<HttpResponse> refusal = core.handlers.screen(parser->get()))
            return Refuse(std::move(*refusal));
        if (parser->is_done())
            return Handle();
        // A client that asks first (curl, for bodies of a kilobyte or more) is told to send it.
        if (beast::iequals(parser->get()[http::field::expect], "100-continue")) {
            stream.expires_after(WRITE_TIME);
            return net::async_write(stream, net::buffer(CONTINUE.data(), CONTINUE.size()),
                [self = Self()](beast::error_code written, size_t) {
                    if (!self->Failed(written))
                        self->ReadBody();
                });
        }
        ReadBody();
    }

    void ReadBody() {
        stream.expires_after(FIRST_REQUEST_TIME);
        http::async_read(stream, buffer, *parser, [self = Self()](beast::error_code ec, size_t) {
            if (!self->Failed(ec))
                self->Handle();
        });
    }

    void Handle() {
        HttpRequest request = parser->release();
        // A HEAD is answered as the GET would be, without the body.
        const bool head = request.method() == http::verb::head;
        if (head)
            request.method(http::verb::get);
        HttpAnswer answer    = core.handlers.handle(request);
        const bool keepAlive = request.keep_alive();
        answered             = true;
        answer.response.version(request.version());
        if (answer.events && !head) {
            if (!core.BecomeStream())
                return Refuse(core.handlers.failure(503));
            return OpenStream(std::move(answer.response), std::move(answer.events));
        }
        answer.response.keep_alive(keepAlive);
        answer.response.prepare_payload();
        if (head)
            answer.response.body().clear();  // the length stays that of the GET
        Send(std::move(answer.response), keepAlive);
    }

    void Send(HttpResponse answer, bool keepAlive) {
        response = std::move(answer);
        stream.expires_after(WRITE_TIME);
        http::async_write(
            stream, response, [self = Self(), keepAlive](beast::error_code ec, size_t) {
                if (ec || !keepAlive)
                    return self->Close();
                self->ReadHeader();
            });
    }

    void Refuse(HttpResponse answer) {
        response = std::move(answer);
        response.keep_alive(false);
        response.prepare_payload();
        stream.expires_after(WRITE_TIME);
        http::async_write(stream, response, [self = Self()](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            beast::error_code ignored;
            self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            self->stream.expires_after(LINGER_TIME);
            self->Drain();
        });
    }

    void Drain() {
        stream.async_read_some(net::buffer(drained), [self = Self()](beast::error_code ec, size_t) {
            if (ec)
                return self->Close();
            self->Drain();
        });
    }

    // The stream's header goes out with the chunked transfer coding; each event is a chunk.
    void OpenStream(HttpResponse header, EventSource source) {
        events = std::move(source);
        streamHeader.emplace(header.result(), header.version());
        for (const auto& field : header)
            streamHeader->set(field.name_string(), field.value());
        streamHeader->keep_alive(false);
        streamHeader->chunked(true);
        streamSerializer.emplace(*streamHeader);
        stream.expires_after(WRITE_TIME);
        http::async_write_header(
            stream, *streamSerializer, [self = Self()](beast::error_code ec, size_t) {
                if (ec)
                    return self->Close();
                self->WatchForClose();
                self->Poll();
            });
    }

    // A client sends nothing on an event stream: a read that ends means it closed the connection,
    // and the stream goes at once rather than at its next write. On the socket itself, beside the
    // stream's writes, so that the writes' time limit does not apply to it.
    void WatchForClose() {
        stream.socket().async_read_some(
            net::buffer(drained), [self = Self()](beast::error_code ec, size_t) {
                if (ec)
                    return self->Close();
                self->WatchForClose();
            });
    }

    void Poll() {
        if (closed)
            return;
        std::optional<std::string> next = events();
        if (!next) {
            stream.expires_after(WRITE_TIME);
            return net::async_write(stream, http::make_chunk_last(),
                [self = Self()](beast::error_code, size_t) { self->Close(); });
        }
        if (next->empty()) {
            poll.expires_after(HTTP_STREAM_POLL);
            return poll.async_wait([self = Self()](beast::error_code ec) {
                if (!ec)
                    self->Poll();
            });
        }
        chunk = std::move(*next);
        stream.expires_after(WRITE_TIME);
        net::async_write(stream, http::make_chunk(net::buffer(chunk)),
            [self = Self()](beast::error_code ec, size_t) {
                if (ec)
                    return self->Close();
                self->Poll();
            });
    }

    void Close() {
        closed = true;
        poll.cancel();
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.close();
    }

    HttpServer::Core&                                      core;
    beast::tcp_stream                                      stream;
    beast::flat_buffer                                     buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    HttpResponse                                           response;  // kept while it is written
    bool                                                   answered = false;
    bool                                                   closed   = false;
    char                                                   drained[4096];
    EventSource                                            events;
    std::optional<http::response<http::empty_body>>        streamHeader;
    std::optional<http::response_serializer<http::empty_body>> streamSerializer;
    std::string                                                chunk;  // kept while it is written
    net::steady_timer                                          poll;
};

}  // namespace

void HttpServer::Core::Accept() {
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            {
                std::lock_guard lock(mutex);
                ++open;
            }
            std::make_shared<Connection>(std::move(socket), *this)->ReadHeader();
        }
        std::lock_guard lock(mutex);
        accepting = false;
        if (stopping || !acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors, say: tried again a little later rather than in a busy loop.
            accepting = true;
            retry.expires_after(100ms);
            retry.async_wait([this](beast::error_code) { Accept(); });
        } else if (open < limits.connections) {
            accepting = true;
            Accept();
        }
    });
}

bool HttpServer::Core::BecomeStream() {
    std::lock_guard lock(mutex);
    if (streams >= limits.streams)
        return false;
    ++streams;
    --open;
    // Its place among the connections is free again.
    if (!accepting && !stopping && open < limits.connections && acceptor.is_open()) {
        accepting = true;
        net::post(io, [this] { Accept(); });
    }
    return true;
}

void HttpServer::Core::Ended(bool stream) {
    std::lock_guard lock(mutex);
    if (stream) {
        --streams;
        return;
    }
    --open;
    if (!accepting && !stopping && open < limits.connections && acceptor.is_open()) {
        accepting = true;
        net::post(io, [this] { Accept(); });
    }
}

HttpServer::HttpServer(HttpHandlers handlers, const HttpLimits& limits) :
    core(std::make_unique<Core>(std::move(handlers), limits)) { }

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Bind(const std::string& host, int port) {
    beast::error_code      ec;
    const net::ip::address address =
        net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec)
        return -1;
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor&      acceptor = core->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec && ReuseListeningAddress())
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    const int bound = ec ? -1 : int(acceptor.local_endpoint(ec).port());
    if (ec) {
        acceptor.close(ec);
        return -1;
    }
    return bound;
}

bool HttpServer::Run() {
    {
        std::lock_guard lock(core->mutex);
        if (core->stopping || !core->acceptor.is_open())
            return false;
        core->accepting = true;
    }
    core->Accept();
    // The serving threads stay until Stop, also while no connection is open.
    const auto               work = net::make_work_guard(core->io);
    std::vector<std::thread> helpers;
    for (int i = 1; i < SERVING_THREADS; ++i)
        helpers.emplace_back([this] { core->io.run(); });
    core->io.run();
    for (std::thread& helper : helpers)
        helper.join();
    return true;
}

void HttpServer::Stop() {
    {
        std::lock_guard lock(core->mutex);
        core->stopping = true;
    }
    core->io.stop();
}

}  // namespace pentad
