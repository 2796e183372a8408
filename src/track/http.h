#pragma once
// One HTTP/1.1 request per connection: reading it, checking its sender, framing the answers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct HttpRequest {
    std::string raw;     // every byte read from the connection
    std::string method;  // first word of the request line
    std::string target;  // second word, query string included
    std::string body;    // everything after the first blank line, not cut to the announced length
    // Set when the request must not be served: 400 (incomplete body), 413 (body above
    // max_request_body), 408 (the client sent nothing in time; the connection is just closed).
    int refusal_status = 0;
    std::string refusal;
};

// A failure that answers one request with `status` and the message as plain text.
struct RequestError : std::runtime_error {
    RequestError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

inline constexpr uint64_t max_request_body = uint64_t{64} << 20;
inline constexpr std::chrono::milliseconds request_read_limit{10000};

// Reads one request from a connected socket: one receive of at most 4096 bytes, then, when
// the head is complete, the body up to the announced Content-Length. The whole read gives
// up after `limit`.
HttpRequest read_request(int socket_fd, std::chrono::milliseconds limit = request_read_limit);

// Splits raw bytes into method, target and body.
HttpRequest parse_request(std::string raw);

// The length announced by the first "Content-Length:" (any case) in the head, or 0 when
// there is none; nullopt when the number does not fit in 64 bits.
std::optional<uint64_t> announced_length(std::string_view head);

// The value of the first header called `name` (any case), without surrounding blanks.
std::optional<std::string_view> header_value(std::string_view raw, std::string_view name);

// Empty when the request may be served, otherwise why it is refused (answered with 403).
// A server bound to loopback only answers Host headers that are an IP literal or localhost;
// a POST must come from the origin it was sent to when it names one (Origin, else Referer).
std::string sender_refusal(const HttpRequest& request, bool bound_to_loopback);

std::string ok_response(std::string_view content_type, std::string_view body);
std::string redirect_response(std::string_view message);
// A plain-text answer with the given 4xx or 5xx status.
std::string error_response(int status, std::string_view message);
