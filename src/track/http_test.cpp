/*
 * Tests the HTTP layer on plain strings and real sockets. Connection wraps a Unix stream
 * socketpair: tests write client bytes into ends[1], read_request reads ends[0], and close_peer
 * stands in for a client hanging up. Case tables cover request-line splitting, Content-Length
 * parsing, byte-exact framing, and which Host, Origin and Referer combinations are refused.
 */
#include "track/http.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Both ends of a local stream connection; the peer end writes what a client would send.
struct Connection {
    Connection() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~Connection() {
        close_peer();
        ::close(ends[0]);
    }
    void send(std::string_view bytes) { EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void close_peer() {
        // Setting -1 makes later calls, including the destructor's, do nothing.
        if (ends[1] >= 0) ::close(ends[1]);
        ends[1] = -1;
    }
    int server() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

TEST(ParseRequest, SplitsTheRequestLineAndTheBody) {
    struct Case {
        std::string raw, method, target, body;
    };
    // Any request-space byte separates words. Without CR LF the whole text is the request line,
    // and a body may itself hold blank lines.
    const Case cases[] = {
        {"GET /api/version?x=1 HTTP/1.1\r\nHost: a\r\n\r\n", "GET", "/api/version?x=1", ""},
        {"POST /git/commit HTTP/1.1\r\n\r\nmessage=a\r\n\r\nb", "POST", "/git/commit", "message=a\r\n\r\nb"},
        {"GET\r\n\r\n", "GET", "", ""},
        {" \t GET\v/x\fHTTP/1.1", "GET", "/x", ""},
        {"GET /a\nHost: b", "GET", "/a", ""},
        {"", "", "", ""},
        {"\r\n\r\nbody", "", "", "body"},
    };
    for (const Case& c : cases) {
        HttpRequest request = parse_request(c.raw);
        EXPECT_EQ(request.raw, c.raw);
        EXPECT_EQ(request.method, c.method) << c.raw;
        EXPECT_EQ(request.target, c.target) << c.raw;
        EXPECT_EQ(request.body, c.body) << c.raw;
    }
}

TEST(AnnouncedLength, FindsTheFirstNumberedContentLengthInAnyCase) {
    // An "x" value defers to the next header and leading zeros are allowed. The last three rows
    // mark the 64-bit overflow boundary.
    const std::pair<std::string, std::optional<uint64_t>> cases[] = {
        {"POST / HTTP/1.1\r\nContent-Length: 12", 12},
        {"POST / HTTP/1.1\r\ncontent-length:7", 7},
        {"POST / HTTP/1.1\r\nCONTENT-LENGTH: \t 0009", 9},
        {"POST / HTTP/1.1\r\nContent-Length: x\r\nContent-Length: 5", 5},
        {"POST / HTTP/1.1\r\nHost: a", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 18446744073709551615", UINT64_MAX},
        {"POST / HTTP/1.1\r\nContent-Length: 18446744073709551616", std::nullopt},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999999", std::nullopt},
    };
    for (const auto& [head, length] : cases) EXPECT_EQ(announced_length(head), length) << head;
}

// The first send holds the head and 4 of 10 body bytes. The later writes force read_request to
// loop across receives, and the last overshoots to 14 bytes, all kept.
TEST(ReadRequest, ReadsABodyThatArrivesInLaterPackets) {
    Connection connection;
    connection.send("POST /file/save HTTP/1.1\r\ncontent-length: 10\r\n\r\npath");
    std::thread client([&] {
        std::this_thread::sleep_for(50ms);
        connection.send("=a&c");
        std::this_thread::sleep_for(50ms);
        connection.send("ontent");  // runs past the announced length: kept, not cut
    });
    HttpRequest request = read_request(connection.server(), 5s);
    client.join();
    EXPECT_EQ(request.refusal_status, 0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "path=a&content");
}

// The blank line falls past byte 4096, so only the first receive is kept. After "GET " that leaves
// "/" plus 4091 letters.
TEST(ReadRequest, KeepsOnlyTheFirstReceiveWhenTheHeadIsIncomplete) {
    Connection connection;
    const std::string head = "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n";
    connection.send(head);
    HttpRequest request = read_request(connection.server(), 5s);
    EXPECT_EQ(request.raw, head.substr(0, 4096));
    EXPECT_EQ(request.target, "/" + std::string(4091, 'a'));
    EXPECT_EQ(request.refusal_status, 0);
}

TEST(ReadRequest, RefusesOversizedShortAndSilentRequests) {
    {
        Connection connection;
        connection.send("POST / HTTP/1.1\r\nContent-Length: 67108865\r\n\r\nx");
        EXPECT_EQ(read_request(connection.server(), 5s).refusal_status, 413);
    }
    {
        Connection connection;
        connection.send("POST / HTTP/1.1\r\nContent-Length: 184467440737095516160\r\n\r\n");
        EXPECT_EQ(read_request(connection.server(), 5s).refusal_status, 413);
    }
    {
        Connection connection;
        connection.send("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
        connection.close_peer();
        HttpRequest request = read_request(connection.server(), 5s);
        EXPECT_EQ(request.refusal_status, 400);
        EXPECT_EQ(request.body, "abc");
    }
    {
        // The first read sees nothing within 100 ms. The second gets a head announcing 10 bytes
        // but only 3 arrive, so it times out too.
        Connection connection;
        EXPECT_EQ(read_request(connection.server(), 100ms).refusal_status, 408);
        connection.send("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
        EXPECT_EQ(read_request(connection.server(), 100ms).refusal_status, 408);
    }
    {
        Connection connection;
        // A close before any data parses to an empty request without refusal.
        connection.close_peer();
        HttpRequest request = read_request(connection.server(), 5s);
        EXPECT_EQ(request.refusal_status, 0);  // answered like a page request
        EXPECT_EQ(request.raw, "");
    }
}

// The redirect case shows the single quote passing through unescaped.
TEST(Responses, AreFramedByteForByte) {
    EXPECT_EQ(ok_response("text/plain; charset=utf-8", "123"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
              "Content-Length: 3\r\nConnection: close\r\n\r\n123");
    const std::string body =
        "<!doctype html><meta http-equiv=\"refresh\" content=\"1; url=/\"><body>a &amp; &lt;b&gt; &quot;c&quot; 'd'</body>";
    EXPECT_EQ(redirect_response("a & <b> \"c\" 'd'"),
              "HTTP/1.1 303 See Other\r\nLocation: /\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(error_response(413, "too big"),
              "HTTP/1.1 413 Content Too Large\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
              "Content-Length: 7\r\nConnection: close\r\n\r\ntoo big");
}

// Rows give method, headers, loopback binding and the expected refusal. They cover a localhost
// prefix, an IP inside a name, an embedded NUL, an unbound server taking any Host, Origin beating
// a matching Referer, a Referer path holding the right authority, and a POST without Host.
TEST(SenderRefusal, GuardsAgainstRebindingAndCrossSitePosts) {
    struct Case {
        std::string method;
        std::string headers;
        bool loopback;
        bool refused;
    };
    const Case cases[] = {
        {"GET", "Host: 127.0.0.1:8000", true, false},
        {"GET", "Host: localhost:8000", true, false},
        {"GET", "Host: LocalHost", true, false},
        {"GET", "Host: [::1]:8000", true, false},
        {"GET", "Host: 10.1.2.3", true, false},
        {"GET", "", true, false},
        {"GET", "Host: evil.example:8000", true, true},
        {"GET", "Host: localhost.evil.example", true, true},
        {"GET", "host: 127.0.0.1.nip.io", true, true},
        {"GET", std::string("Host: 127.0.0.1\0.evil.example", 29), true, true},
        {"GET", "Host: evil.example:8000", false, false},
        {"GET", "Host: 127.0.0.1:8000\r\nOrigin: http://evil.example", true, false},
        {"POST", "Host: 127.0.0.1:8000", true, false},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: http://127.0.0.1:8000", true, false},
        {"POST", "Host: localhost\r\nOrigin: HTTP://LOCALHOST:80", true, false},
        {"POST", "Host: 127.0.0.1:8000\r\nReferer: http://127.0.0.1:8000/?tab=1", true, false},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: http://evil.example", true, true},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: http://127.0.0.1:8001", true, true},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: null", true, true},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: https://127.0.0.1:8000", true, true},
        {"POST", "Host: 127.0.0.1:8000\r\nReferer: http://evil.example/127.0.0.1:8000", true, true},
        {"POST", "Host: 127.0.0.1:8000\r\nOrigin: http://evil.example\r\nReferer: http://127.0.0.1:8000/", true, true},
        {"POST", "Host: 192.168.1.5:8000\r\nOrigin: http://evil.example", false, true},
        {"POST", "Origin: http://127.0.0.1:8000", true, true},
    };
    for (const Case& c : cases) {
        // An empty header string yields a head with no Host at all.
        HttpRequest request = parse_request(c.method + " / HTTP/1.1\r\n" + c.headers + "\r\n\r\n");
        EXPECT_EQ(!sender_refusal(request, c.loopback).empty(), c.refused) << c.method << " " << c.headers;
    }
}
}  // namespace
