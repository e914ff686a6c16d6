#pragma once
// A small HTTP client over Boost.Beast for the server's tests: one connection a request, each step
// within ten seconds.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <optional>
#include <string>

namespace pentad {

struct HttpReply {
    int         status = 0;
    std::string contentType;
    std::string body;
};

class HttpClient {
public:
    explicit HttpClient(int serverPort) : port(serverPort) { }

    // The server's answer, or none when it gave none. `host` replaces the Host header's
    // 127.0.0.1:PORT.
    std::optional<HttpReply> Send(boost::beast::http::verb method,
        const std::string&                                 path,
        const std::string&                                 body = "",
        const std::string&                                 type = "application/json",
        const std::string&                                 host = "");

    // Everything the server sends back to these bytes until it closes the connection.
    std::string SendBytes(const std::string& bytes);

    // The body of the event stream at `path` as it comes, until `enough` holds of what came so far
    // or the stream ends.
    std::string ReadStream(
        const std::string& path, const std::function<bool(const std::string& body)>& enough);

private:
    boost::asio::io_context io;
    int                     port;
};

// An event stream opened and held, as a page holds it, until the object goes: then its connection
// closes, as a closed tab's does.
class HeldStream {
public:
    HeldStream(int port, const std::string& path);
    HeldStream(const HeldStream&)            = delete;
    HeldStream& operator=(const HeldStream&) = delete;

    // The answer's status once its header came; 0 when none came within ten seconds.
    int Status() const { return status; }

private:
    boost::asio::io_context      io;
    boost::asio::ip::tcp::socket socket{io};
    int                          status = 0;
};

}  // namespace pentad
