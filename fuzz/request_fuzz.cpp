// Feeds arbitrary bytes to the request reader through a real socket pair, then to the
// header lookups and the sender check the server runs on every request.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "track/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = ::write(ends[1], bytes.data() + written, bytes.size() - written);
        if (put <= 0) break;
        written += static_cast<size_t>(put);
    }
    ::shutdown(ends[1], SHUT_WR);
    HttpRequest request = read_request(ends[0], std::chrono::milliseconds(1000));
    ::close(ends[0]);
    ::close(ends[1]);

    if (request.raw != bytes.substr(0, request.raw.size())) __builtin_trap();
    if (request.body.size() > request.raw.size()) __builtin_trap();
    announced_length(request.raw);
    header_value(request.raw, "Host");
    sender_refusal(request, true);
    sender_refusal(request, false);
    return 0;
}
