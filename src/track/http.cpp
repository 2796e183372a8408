/*
 * Reads and checks one HTTP/1.1 request per connection and frames the answers. read_request drives
 * receive_some under a single deadline. A first receive of up to 4096 bytes comes first; only if
 * it holds the blank line ending the head does reading continue up to the Content-Length from
 * announced_length. parse_request then splits the bytes. sender_refusal compares the Host header
 * with Origin or Referer through header_value, split_authority and http_origin. Each response
 * builder sends Connection: close and an exact Content-Length.
 */
#include "track/http.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "cli/text.h"
#include "track/html.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::string_view blank_line = "\r\n\r\n";
constexpr size_t receive_size = 4096;

// The same six bytes isspace accepts in the C locale; they separate request-line words and are
// skipped after a Content-Length name.
bool is_request_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// ASCII-only, so bytes above 127 compare unchanged whatever the locale.
char lower_byte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower_byte(a[i]) != lower_byte(b[i])) return false;
    return true;
}

// Position of the first occurrence of `needle` (lower case) in text at or after `from`, any case.
size_t find_ignoring_case(std::string_view text, std::string_view needle, size_t from) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (lower_byte(text[i]) == needle[0] && equals_ignoring_case(text.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

enum class Received { data, closed, timed_out };

// One receive of at most 4096 bytes appended to `out`, waiting at most until `deadline`.
Received receive_some(int fd, std::string& out, Clock::time_point deadline) {
    char buffer[receive_size];
    for (;;) {
        // The time left is recomputed on every pass, so EINTR retries never extend the deadline.
        // Under one millisecond left rounds to zero and counts as timed out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Received::timed_out;
        pollfd waiting{fd, POLLIN, 0};
        int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Received::timed_out;
        // Any poll or recv error other than EINTR, and recv returning 0 for an orderly shutdown,
        // is reported as closed.
        if (ready < 0) return Received::closed;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Received::closed;
        out.append(buffer, static_cast<size_t>(got));
        return Received::data;
    }
}

struct Authority {
    std::string host;  // lower case; IPv6 literals keep their brackets
    std::string port;  // "80" when none is given
};

// "[::1]:8000" gives host "[::1]" and port "8000"; an unclosed bracket makes the whole text the
// host. Otherwise the last colon splits, so "a:b:c" gives host "a:b". With no colon, substr(0,
// npos) takes everything. An empty port, as in "host:", becomes "80".
Authority split_authority(std::string_view text) {
    Authority result;
    std::string_view port;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos) close = text.size() - 1;
        result.host = ascii_lower(text.substr(0, close + 1));
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest[0] == ':') port = rest.substr(1);
    } else {
        size_t colon = text.rfind(':');
        result.host = ascii_lower(text.substr(0, colon));
        if (colon != std::string_view::npos) port = text.substr(colon + 1);
    }
    result.port = port.empty() ? "80" : std::string(port);
    return result;
}

// The port is ignored and an empty host is allowed. A NUL is refused first because inet_pton reads
// the C string only up to it. Bracketed hosts must parse as IPv6, others as dotted IPv4.
bool is_ip_literal_or_localhost(std::string_view host_header) {
    const Authority authority = split_authority(host_header);
    const std::string& host = authority.host;
    if (host.empty() || host == "localhost") return true;
    if (host.find('\0') != std::string::npos) return false;
    unsigned char address[16];
    if (host.front() == '[' && host.back() == ']' && host.size() > 2)
        return ::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), address) == 1;
    return ::inet_pton(AF_INET, host.c_str(), address) == 1;
}

// The origin a URL or an Origin header names, as scheme and authority; nullopt when it is not
// a plain http origin (another scheme, "null", nothing after the scheme).
std::optional<Authority> http_origin(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() <= scheme.size() || !equals_ignoring_case(url.substr(0, scheme.size()), scheme)) return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    size_t end = rest.find_first_of("/?#");
    return split_authority(rest.substr(0, end));
}
}  // namespace

// Each case-insensitive match is tried in turn, and one not followed by optional blanks and a
// digit is skipped. The overflow test runs before multiplying: 18446744073709551615 fits,
// 18446744073709551616 gives nullopt.
std::optional<uint64_t> announced_length(std::string_view head) {
    constexpr std::string_view name = "content-length:";
    for (size_t at = find_ignoring_case(head, name, 0); at != std::string_view::npos;
         at = find_ignoring_case(head, name, at + name.size())) {
        size_t i = at + name.size();
        while (i < head.size() && is_request_space(head[i])) ++i;
        if (i >= head.size() || head[i] < '0' || head[i] > '9') continue;
        uint64_t value = 0;
        for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i) {
            const uint64_t digit = static_cast<uint64_t>(head[i] - '0');
            if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
        return value;
    }
    return 0;
}

std::optional<std::string_view> header_value(std::string_view raw, std::string_view name) {
    // The scan starts after the first CR LF, skipping the request line, and stops at the blank
    // line. The name must equal the whole text before the colon. Only spaces and tabs are trimmed.
    std::string_view head = raw.substr(0, raw.find(blank_line));
    size_t line_start = head.find("\r\n");
    while (line_start != std::string_view::npos) {
        line_start += 2;
        size_t line_end = head.find("\r\n", line_start);
        std::string_view line = head.substr(line_start, line_end == std::string_view::npos ? head.npos : line_end - line_start);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && equals_ignoring_case(line.substr(0, colon), name)) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            return value;
        }
        line_start = line_end;
    }
    return std::nullopt;
}

// The request line ends at the first CR LF, so a bare LF acts as a separator and "GET /a\nHost: b"
// gives target "/a". Missing words stay empty. The body stays empty without a blank line and is
// never cut to Content-Length.
HttpRequest parse_request(std::string raw) {
    HttpRequest request;
    request.raw = std::move(raw);
    std::string_view text = request.raw;
    std::string_view line = text.substr(0, text.find("\r\n"));
    size_t i = 0;
    std::string* words[] = {&request.method, &request.target};
    for (std::string* word : words) {
        while (i < line.size() && is_request_space(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_request_space(line[i])) ++i;
        word->assign(line.substr(start, i - start));
    }
    size_t blank = text.find(blank_line);
    if (blank != std::string_view::npos) request.body.assign(text.substr(blank + blank_line.size()));
    return request;
}

HttpRequest read_request(int socket_fd, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    std::string raw;
    Received first = receive_some(socket_fd, raw, deadline);
    // Only a timeout on the first receive returns 408 with no parsed fields. A close there still
    // parses what was read, possibly nothing.
    if (first == Received::timed_out) {
        HttpRequest request;
        request.refusal_status = 408;
        request.refusal = "The request did not arrive in time.";
        return request;
    }
    const size_t blank = raw.find(blank_line);
    // No further read when the head is incomplete, so heads longer than 4096 bytes are cut without
    // any refusal.
    if (blank == std::string::npos) return parse_request(std::move(raw));

    const std::optional<uint64_t> length = announced_length(std::string_view(raw).substr(0, blank));
    // An overflowing length and any length above 64 MiB both get 413 without reading more.
    if (!length || *length > max_request_body) {
        HttpRequest request = parse_request(std::move(raw));
        request.refusal_status = 413;
        request.refusal = "Request body is larger than 64 MiB.";
        return request;
    }
    // For a blank line at offset 40 and a length of 10, wanted is 40 + 4 + 10 = 54. Extra bytes
    // from the same receive stay in raw.
    const size_t wanted = blank + blank_line.size() + static_cast<size_t>(*length);
    Received last = Received::data;
    // The loop stops on the first timeout or close, and that last outcome picks the refusal.
    // Reaching wanted leaves no refusal.
    while (raw.size() < wanted && last == Received::data)
        last = receive_some(socket_fd, raw, deadline);
    HttpRequest request = parse_request(std::move(raw));
    if (last == Received::timed_out) {
        request.refusal_status = 408;
        request.refusal = "The request did not arrive in time.";
    } else if (last == Received::closed) {
        request.refusal_status = 400;
        request.refusal = "Request body is shorter than its Content-Length.";
    }
    return request;
}

// The Host check applies to every method but only when bound to loopback and a Host header exists.
// For a POST, Origin takes precedence over Referer, and naming neither is accepted. A named source
// passes only as a plain http origin matching the Host's host and port, so a missing Host, "null"
// or https is refused.
std::string sender_refusal(const HttpRequest& request, bool bound_to_loopback) {
    const std::optional<std::string_view> host = header_value(request.raw, "Host");
    if (bound_to_loopback && host && !is_ip_literal_or_localhost(*host))
        return "Refused request for host " + std::string(*host) + ": kemb track answers localhost and IP addresses only.";
    if (request.method != "POST") return {};
    std::optional<std::string_view> source = header_value(request.raw, "Origin");
    if (!source) source = header_value(request.raw, "Referer");
    if (!source) return {};
    const std::optional<Authority> origin = http_origin(*source);
    if (host && origin) {
        const Authority target = split_authority(*host);
        if (origin->host == target.host && origin->port == target.port) return {};
    }
    return "Refused form post from another site: " + std::string(*source);
}

std::string ok_response(std::string_view content_type, std::string_view body) {
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: ";
    response += content_type;
    response += "\r\nCache-Control: no-store\r\nContent-Length: ";
    response += std::to_string(body.size());
    response += "\r\nConnection: close\r\n\r\n";
    response += body;
    return response;
}

std::string redirect_response(std::string_view message) {
    // The escaped message sits in a page that also refreshes to / after one second, besides the
    // 303 Location.
    std::string body = "<!doctype html><meta http-equiv=\"refresh\" content=\"1; url=/\"><body>";
    append_escaped(body, message);
    body += "</body>";
    return "HTTP/1.1 303 See Other\r\nLocation: /\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string error_response(int status, std::string_view message) {
    // Statuses outside the four listed keep their number but get this reason.
    std::string_view reason = "Internal Server Error";
    switch (status) {
        case 400: reason = "Bad Request"; break;
        case 403: reason = "Forbidden"; break;
        case 408: reason = "Request Timeout"; break;
        case 413: reason = "Content Too Large"; break;
        default: break;
    }
    std::string response = "HTTP/1.1 " + std::to_string(status) + " ";
    response += reason;
    response += "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ";
    response += std::to_string(message.size());
    response += "\r\nConnection: close\r\n\r\n";
    response += message;
    return response;
}
