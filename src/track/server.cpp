/*
 * Runs a blocking HTTP dashboard server on one IPv4 socket: handle_track checks the manifest and
 * parses options, then serve_dashboard binds, listens and handles accepted connections one at a
 * time. Each connection is read into an HttpRequest, turned into a complete response string by
 * respond_to, written by send_all and closed. build_response checks refusals and the sender, runs
 * any action and redirects, or else refreshes the model and serves the source version or the
 * rendered dashboard.
 */
#include "track/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "model/model.h"
#include "model/source_version.h"
#include "project/manifest.h"
#include "track/actions.h"
#include "track/page.h"

namespace {
void print_error(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// Sends every byte; gives up when the client takes no data for 10 seconds, so a client that
// stops reading cannot hold the only thread.
void send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        // A zero return or any error other than a full send buffer abandons the rest of the
        // response; only EAGAIN or EWOULDBLOCK waits for the socket to become writable.
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        do ready = ::poll(&waiting, 1, 10000);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) return;
    }
}

std::string build_response(const TrackOptions& options, const HttpRequest& request, bool bound_to_loopback) {
    // Checks run in order (read refusal, sender refusal, action), and the first to produce text
    // decides the response.
    if (request.refusal_status != 0) return error_response(request.refusal_status, request.refusal);
    const std::string refusal = sender_refusal(request, bound_to_loopback);
    if (!refusal.empty()) return error_response(403, refusal);
    const std::string message = handle_action(options, request);
    // A non-empty message from handle_action is answered with a redirect instead of a page.
    if (!message.empty()) return redirect_response(message);
    if (request.target == "/api/version") {
        refresh_model(options.root);
        return ok_response("text/plain; charset=utf-8", source_version(options.root));
    }
    const ProjectModel model = refresh_model(options.root);
    return ok_response("text/html; charset=utf-8", render_dashboard(options.root, model, options.watch_ms));
}
}  // namespace

// RequestError is caught first so its own status is kept; any other exception becomes a 500 with
// its message.
std::string respond_to(const TrackOptions& options, const HttpRequest& request, bool bound_to_loopback) {
    try {
        return build_response(options, request, bound_to_loopback);
    } catch (const RequestError& error) {
        return error_response(error.status, error.what());
    } catch (const std::exception& error) {
        return error_response(500, error.what());
    } catch (...) {
        return error_response(500, "The request failed.");
    }
}

int serve_dashboard(const TrackOptions& options) {
    // A write to a closed connection then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        print_error("Could not create socket: " + std::string(std::strerror(errno)) + "\n");
        return 1;
    }
    // SO_REUSEADDR lets a restart bind the port while connections from the previous run sit in
    // TIME_WAIT.
    int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    if (::inet_pton(AF_INET, options.host.c_str(), &address.sin_addr) != 1) {
        print_error("Invalid IPv4 host address: " + options.host + "\n");
        ::close(listener);
        return 1;
    }
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        print_error("Could not bind to port " + std::to_string(options.port) + ": " + std::strerror(errno) + "\n");
        ::close(listener);
        return 1;
    }
    if (::listen(listener, 8) != 0) {
        print_error("Could not listen on port " + std::to_string(options.port) + ": " + std::strerror(errno) + "\n");
        ::close(listener);
        return 1;
    }
    const bool bound_to_loopback = (ntohl(address.sin_addr.s_addr) >> 24) == 127;
    const std::string shown_host = options.host == "0.0.0.0" ? "localhost" : options.host;
    std::printf("kemb track is running at http://%s:%d\nPress Ctrl+C to stop.\n", shown_host.c_str(), options.port);
    std::fflush(stdout);

    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped so the loop keeps serving.
        if (connection < 0) continue;
        const HttpRequest request = read_request(connection);
        // A 408 refusal gets no reply; the connection is just closed.
        if (request.refusal_status != 408) send_all(connection, respond_to(options, request, bound_to_loopback));
        ::close(connection);
    }
}

CommandResult handle_track(const std::filesystem::path& project_root, const Arguments& args) {
    require_manifest(project_root);
    auto parsed = parse_track_options(project_root, args);
    // Option errors are returned as they are, without starting the server.
    if (auto* error = std::get_if<CommandResult>(&parsed)) return *error;
    return {serve_dashboard(std::get<TrackOptions>(parsed)), ""};
}
