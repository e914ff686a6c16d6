// A small HTTP client over Boost.Beast for the server's tests.

#include "http_client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <chrono>

namespace pentad {

namespace {

namespace beast = boost::beast;
namespace http  = boost::beast::http;
namespace net   = boost::asio;
using tcp       = net::ip::tcp;

constexpr std::chrono::seconds STEP_TIME{10};

// An empty host gives the server's own address and port; a test can pass another to see how the
// server treats it. Body and type are used for POST only and ignored for other methods.
http::request<http::string_body> MakeRequest(http::verb method,
    const std::string&                                  path,
    const std::string&                                  body,
    const std::string&                                  type,
    const std::string&                                  host,
    int                                                 port) {
    http::request<http::string_body> request{method, path, 11};
    request.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
    if (method == http::verb::post) {
        request.set(http::field::content_type, type);
        request.body() = body;
    }
    request.keep_alive(false);
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    return request;
}

tcp::endpoint Server(int port) {
    return {net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)};
}

}  // namespace

// Gives nullopt when no complete answer was read, be it a failed connection, a timeout or a
// malformed reply. An error status such as 404 is still an answer and comes back as a reply.
std::optional<HttpReply> HttpClient::Send(http::verb method,
    const std::string&                               path,
    const std::string&                               body,
    const std::string&                               type,
    const std::string&                               host) {
    beast::tcp_stream                stream(io);
    beast::flat_buffer               buffer;
    http::request<http::string_body> request = MakeRequest(method, path, body, type, host, port);
    http::response_parser<http::string_body> parser;
    parser.skip(method == http::verb::head);  // the answer to a HEAD has a length but no body
    bool answered = false;
    stream.expires_after(STEP_TIME);
    stream.async_connect(Server(port), [&](beast::error_code ec) {
        if (ec)
            return;
        stream.expires_after(STEP_TIME);
        http::async_write(stream, request, [&](beast::error_code, size_t) {
            // Read even when the write failed: a refusal may come before the whole body went.
            stream.expires_after(STEP_TIME);
            http::async_read(
                stream, buffer, parser, [&](beast::error_code read, size_t) { answered = !read; });
        });
    });
    // A context that ran out of work stays stopped, and without the restart a second call on the
    // same client would return at once with nothing sent.
    io.restart();
    io.run();
    if (!answered)
        return std::nullopt;
    const http::response<http::string_body>& response = parser.get();
    return HttpReply{int(response.result_int()), std::string(response[http::field::content_type]),
        response.body()};
}

// Sends the bytes as they are, so a test can send what is no valid request. Returns the raw
// answer, headers included, read until the server closes or stays silent for STEP_TIME; it is
// empty if connecting or writing failed.
std::string HttpClient::SendBytes(const std::string& bytes) {
    beast::tcp_stream                              stream(io);
    std::string                                    answer;
    char                                           part[4096];
    std::function<void(beast::error_code, size_t)> more = [&](beast::error_code ec, size_t size) {
        // Appended before the error is looked at, so bytes delivered before the end of the
        // connection are kept. The first call comes with size 0 and only starts the reading.
        answer.append(part, size);
        if (ec)
            return;
        stream.expires_after(STEP_TIME);
        stream.async_read_some(net::buffer(part), more);
    };
    stream.expires_after(STEP_TIME);
    stream.async_connect(Server(port), [&](beast::error_code ec) {
        if (ec)
            return;
        net::async_write(stream, net::buffer(bytes), [&](beast::error_code written, size_t) {
            if (!written)
                more({}, 0);
        });
    });
    io.restart();
    io.run();
    return answer;
}

// Reads a body that may never end: enough sees the whole body so far, not just the latest piece,
// and stops the reading by returning true. The body is returned after an error or timeout too, so
// the caller must judge from its content whether the awaited part came.
std::string HttpClient::ReadStream(
    const std::string& path, const std::function<bool(const std::string& body)>& enough) {
    beast::tcp_stream                stream(io);
    beast::flat_buffer               buffer;
    http::request<http::string_body> request = MakeRequest(http::verb::get, path, "", "", "", port);
    http::response_parser<http::string_body>       parser;
    std::function<void(beast::error_code, size_t)> more = [&](beast::error_code ec, size_t) {
        // Runs first when the header is in, so enough may be asked about an empty body.
        if (ec || parser.is_done() || enough(parser.get().body()))
            return;
        stream.expires_after(STEP_TIME);
        http::async_read_some(stream, buffer, parser, more);
    };
    // This one deadline covers connecting, writing and reading the header; after that each read of
    // the body gets a new one.
    stream.expires_after(STEP_TIME);
    stream.async_connect(Server(port), [&](beast::error_code ec) {
        if (ec)
            return;
        http::async_write(stream, request, [&](beast::error_code written, size_t) {
            if (!written)
                http::async_read_header(stream, buffer, parser, more);
        });
    });
    io.restart();
    io.run();
    return parser.get().body();
}

// Reads no further than the response header and leaves the connection open. The status is set only
// once that header has been read.
HeldStream::HeldStream(int port, const std::string& path) {
    beast::flat_buffer               buffer;
    http::request<http::string_body> request = MakeRequest(http::verb::get, path, "", "", "", port);
    http::response_parser<http::string_body> parser;
    socket.async_connect(Server(port), [&](beast::error_code ec) {
        if (ec)
            return;
        http::async_write(socket, request, [&](beast::error_code written, size_t) {
            if (!written)
                http::async_read_header(
                    socket, buffer, parser, [&](beast::error_code read, size_t) {
                        if (!read)
                            status = int(parser.get().result_int());
                    });
        });
    });
    // Bounds the three steps together, as none of them sets a deadline of its own.
    io.run_for(STEP_TIME);
}

}  // namespace pentad
