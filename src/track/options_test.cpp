/*
 * Tests parse_track_options and read_option_integer through table-driven cases: accepted argument
 * lists with their expected port, host and interval, rejected lists with their code-2 message, and
 * values that must throw. The tables fix the override order, the C-style leniency in reading
 * numbers and which range check is reported first.
 */
#include "track/options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Holds one accepted argument list and the fields it must produce; root is always expected to be
// the "/p" passed in.
struct OptionCase {
    Arguments args;
    int port;
    std::string host;
    int watch_ms;
};

TEST(ParseTrackOptions, ReadsValuesInOrderWithLaterOnesWinning) {
    // --no-watch and --watch-ms both write watch_ms, so whichever comes last wins. "8080abc" reads
    // as 8080 because trailing text is ignored, and " +65535" shows that leading space and a plus
    // sign are accepted.
    const OptionCase cases[] = {
        {{"track"}, 8000, "127.0.0.1", 1200},
        {{"track", "--port", "9000", "--host", "0.0.0.0"}, 9000, "0.0.0.0", 1200},
        {{"track", "--no-watch"}, 8000, "127.0.0.1", 0},
        {{"track", "--watch-ms", "0"}, 8000, "127.0.0.1", 0},
        {{"track", "--no-watch", "--watch-ms", "500"}, 8000, "127.0.0.1", 500},
        {{"track", "--watch-ms", "250", "--no-watch"}, 8000, "127.0.0.1", 0},
        {{"track", "--port", "8080abc"}, 8080, "127.0.0.1", 1200},
        {{"track", "--port", " +65535"}, 65535, "127.0.0.1", 1200},
        {{"track", "--host", "--port"}, 8000, "--port", 1200},
    };
    for (const OptionCase& c : cases) {
        auto parsed = parse_track_options("/p", c.args);
        ASSERT_TRUE(std::holds_alternative<TrackOptions>(parsed)) << c.args.size();
        const TrackOptions& options = std::get<TrackOptions>(parsed);
        EXPECT_EQ(options.root, "/p");
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(options.host, c.host);
        EXPECT_EQ(options.watch_ms, c.watch_ms);
    }
}

TEST(ParseTrackOptions, RejectsWithCodeTwoAndPortFirst) {
    // Option matching is exact and case sensitive, so "--Port" fails. In the "70000" case the port
    // message wins over the bad interval because the port check runs first. For --watch-ms, "-1"
    // is nonzero and below 250.
    const std::pair<Arguments, std::string> cases[] = {
        {{"track", "--port"}, "Unknown or incomplete track option: --port"},
        {{"track", "--watch-ms", "300", "--host"}, "Unknown or incomplete track option: --host"},
        {{"track", "serve", "--port", "0"}, "Unknown or incomplete track option: serve"},
        {{"track", "--Port", "80"}, "Unknown or incomplete track option: --Port"},
        {{"track", "--port", "0"}, "Port must be between 1 and 65535."},
        {{"track", "--port", "-1"}, "Port must be between 1 and 65535."},
        {{"track", "--port", "65536"}, "Port must be between 1 and 65535."},
        {{"track", "--port", "70000", "--watch-ms", "1"}, "Port must be between 1 and 65535."},
        {{"track", "--watch-ms", "249"}, "--watch-ms must be 0 or at least 250."},
        {{"track", "--watch-ms", "-1"}, "--watch-ms must be 0 or at least 250."},
    };
    for (const auto& [args, text] : cases) {
        auto parsed = parse_track_options("/p", args);
        ASSERT_TRUE(std::holds_alternative<CommandResult>(parsed)) << text;
        EXPECT_EQ(std::get<CommandResult>(parsed).code, 2);
        EXPECT_EQ(std::get<CommandResult>(parsed).text, text);
    }
}

TEST(ParseTrackOptions, ValuesWithoutDigitsOrBeyond32BitsThrow) {
    EXPECT_THROW(parse_track_options("/p", {"track", "--port", "abc"}), std::invalid_argument);
    EXPECT_THROW(parse_track_options("/p", {"track", "--port", ""}), std::invalid_argument);
    EXPECT_THROW(parse_track_options("/p", {"track", "--watch-ms", "-"}), std::invalid_argument);
    // 2147483648 is one past INT32_MAX: it is allowed as a negative magnitude but rejected as a
    // positive one.
    EXPECT_THROW(parse_track_options("/p", {"track", "--port", "2147483648"}), std::out_of_range);
    EXPECT_THROW(parse_track_options("/p", {"track", "--port", "99999999999999999999999"}), std::out_of_range);
    EXPECT_EQ(read_option_integer("-2147483648", "--port"), INT32_MIN);
    EXPECT_EQ(read_option_integer("2147483647x", "--port"), INT32_MAX);
}
}  // namespace
