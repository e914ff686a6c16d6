#pragma once
// The HTTP side of pentad-web's server, over Boost.Beast and Boost.Asio: connections accepted up to
// a limit, requests read within a size and a time, answers written, and event streams kept open.
// What a request means is the handlers' to say.

#include <boost/beast/http.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pentad {

using HttpRequest  = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// An open event stream's next text, asked for every HTTP_STREAM_POLL: "" when there is nothing
// new, none when the stream is over. The stream is dropped when it ends, and as soon as the client
// closes the connection.
using EventSource = std::function<std::optional<std::string>()>;

struct HttpAnswer {
    HttpResponse response;  // with `events`: the header of the stream
    EventSource  events;    // set: the body is this stream, sent in chunks
};

struct HttpHandlers {
    // Checks of the request's header, before its body is read; an answer refuses the request.
    std::function<std::optional<HttpResponse>(const HttpRequest& header)> screen;
    std::function<HttpAnswer(const HttpRequest& request)>                 handle;
    // The answer to what the server refuses itself: 400 (no HTTP request), 413 (a body too large),
    // 503 (an event stream beyond the limit).
    std::function<HttpResponse(int status)> failure;
};

// Event streams are counted apart from the other connections, so that streams at their limit
// leave the page and the requests of the games their own connections.
struct HttpLimits {
    size_t bodyBytes   = 0;
    int    connections = 0;  // open at once, streams aside; the next one waits until one closes
    int    streams     = 0;  // event streams open at once; the next one is refused with 503
};

class HttpServer {
public:
    HttpServer(HttpHandlers handlers, const HttpLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&)            = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to the address (numbers, or "localhost") and port (0: any free port); the port bound,
    // or -1.
    int Bind(const std::string& host, int port);
    // Serves on this thread and a few more until Stop; false when it could not.
    bool Run();
    // From any thread: Run returns as soon as the requests being handled are answered. Open
    // connections are closed when the server goes.
    void Stop();

    struct Core;  // the listener, the threads' loop and the counts of connections and streams

private:
    std::unique_ptr<Core> core;
};

}  // namespace pentad
