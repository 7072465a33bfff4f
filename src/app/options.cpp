/*
 * Turns the words of the command line into an Options value, or into a one-line error.
 * parse_options walks the words once: split_arg cuts off an attached value, a chain of comparisons
 * picks the option, and small lambdas sharing the loop index and the result fetch values or record
 * errors. The first error ends the walk, and main prints it and exits with 2. A value given twice
 * keeps the later one, which the scenario header code relies on to let the command line win.
 * Checks that involve two options wait until every word is read.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace app {
namespace {

// Succeeds only when the whole text is one number: "12" passes, while "12x" fails because parsing
// stops at the x. `out` may already be changed when this returns false, so callers must not use it
// then.
template <class T>
bool parse_number(std::string_view s, T& out) {
    // Needed for the floating-point branch: on empty text strtod consumes nothing, the end test
    // would hold, and "" would pass as 0.
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // strtod reads up to a terminating zero, which a string_view does not promise, so it gets
        // a copy.
        std::string tmp(s);
        char* end = nullptr;
        out = static_cast<T>(std::strtod(tmp.c_str(), &end));
        // The finite test refuses "inf" and "nan", and also "1e999", which overflows to infinity.
        return end == tmp.c_str() + tmp.size() && std::isfinite(out);
    } else {
        // from_chars takes no leading blank or plus sign, and a minus sign only for signed types.
        // A number too large for T comes back as an error code instead of wrapping.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a number. Width must be 160 to 16384 and height 120 to 16384. Either output may be
// changed on failure.
bool parse_window(std::string_view s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    return parse_number(s.substr(0, x), w) && parse_number(s.substr(x + 1), h) && w >= 160 &&
           h >= 120 && w <= 16384 && h <= 16384;
}

}  // namespace

// Returns a string literal, so the caller frees nothing. The defaults quoted here repeat the
// initializers in Options and have to be changed together with them.
const char* usage_text() {
    return R"(usage: snowplow [options]
A flag's value follows it as the next word or after '=' (--scene Level07, --scene=Level07);
-- ends the options.
  -h, --help             this text
  -V, --version          print the version
  --game NAME            which game to run (default snow; see content/)
  --scene NAME           start at this scene instead of build index 0
  --headless             no window and no sound device; fixed frame time
  --fps N                headless frames per second (default 60)
  --fps-cap N            windowed frames per second at most (default 144; 0: uncapped,
                         without vsync, to measure throughput)
  --frames N             stop after N frames
  --seconds S            stop after S seconds of frame time (S x fps frames)
  --seed N               seed of the random source (default 1)
  --data-dir DIR         where stored progress lives (default $XDG_DATA_HOME/snowplow/<game>;
                         a scenario without it runs in a temporary folder removed at exit)
  --content DIR          content folder holding the games (default the built-in one)
  --scenario FILE        drive the game with a scenario script (implies --headless)
  --trace FILE           write a JSON-lines trace of what happened ("-" for stdout)
  --stats                print frame and memory figures at exit
  --check-content        load every scene of every game; list errors and warnings
  --window WxH           window size (default 1280x720); headless screen size too
  --fullscreen           start in full screen
  --screenshot FILE      render, save a PNG and exit (with --at SECONDS); with --scenario
                         a folder: the scenario runs in a window and `screenshot NAME` saves there
  --at SECONDS           when to take the screenshot (default 0)
  --platform NAME        pretend to run on android, ios or other
  --autoplay             the autopilot drives the level; exit 0 when won, 1 when not
  --autoplay novice      a first-time player drives it instead: keyboard axes only, reacting
                         to what the screen shows (the arrow, the way ahead, the HUD)
  --gles                 draw through OpenGL ES 3.0, the phones' API (default: desktop
                         OpenGL 3.3, or ES where desktop OpenGL is missing)
  --verbose              show debug lines on the terminal
  --quiet                show only errors on the terminal
  --ads MODE             simulated adverts: on, off (offline: nothing fills) or fail (every
                         request fails)
Progress lives in $XDG_DATA_HOME/snowplow/<game>/ (default ~/.local/share/snowplow/<game>/),
run logs in $XDG_STATE_HOME/snowplow/ (default ~/.local/state/snowplow/), generated sounds in
$XDG_CACHE_HOME/snowplow/ (default ~/.cache/snowplow/).
)";
}

namespace {

// "--name=value" splits at the first '='; "--name value" takes the next word.
struct Arg {
    // Both views point into the argv word, so they last only as long as argv does.
    std::string_view name;
    // "--scene=" holds an empty value here, which differs from no value: the next word is then
    // left alone.
    std::optional<std::string_view> attached;  // the value after '=', when given so
};

// Only words with two dashes are split. "--scene=a=b" gives "--scene" and "a=b", while "-h=1"
// stays whole and ends up as an unknown option.
Arg split_arg(std::string_view word) {
    if (word.starts_with("--")) {
        if (const size_t eq = word.find('='); eq != std::string_view::npos)
            return {word.substr(0, eq), word.substr(eq + 1)};
    }
    return {word, std::nullopt};
}

}  // namespace

// Keeps no state between calls, so it can run several times on different word lists. Options not
// named keep their defaults. When `error` is set, the options hold just what was read before the
// bad word.
ParseResult parse_options(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // A lone "-" is refused here, yet "--trace -" works, because value() takes that word
        // before the loop reaches it. After "--" any further word is an error, as there are no
        // positional arguments.
        if (options_ended || word == "-" || !word.starts_with("-")) {
            r.error = "unexpected argument '" + std::string(word) + "' (snowplow takes only options; see --help)";
            break;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const Arg a = split_arg(word);
        const std::string_view arg = a.name;
        // An attached value wins. Otherwise this takes the next word and moves `i` past it, even
        // if it starts with a dash, so the loop does not read it again as an option.
        auto value = [&](std::string_view& out) {
            if (a.attached) {
                out = *a.attached;
                return true;
            }
            if (i + 1 >= argc) {
                r.error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Only records the message; the caller still has to break.
        auto bad = [&](std::string_view v, const char* what) {
            r.error = "bad value '" + std::string(v) + "' for " + std::string(arg) + ": expected " + what;
        };
        // A switch given "=value" is a typing slip worth naming.
        auto flag = [&](bool& out) {
            if (a.attached) {
                r.error = std::string(arg) + " takes no value (got '" + std::string(*a.attached) + "')";
                return false;
            }
            out = true;
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // This break, like those below, leaves the for loop, since an if chain has no break of
            // its own. r.error is set by then.
            if (!flag(o.help)) break;
        } else if (arg == "--version" || arg == "-V") {
            if (!flag(o.version)) break;
        } else if (arg == "--headless") {
            if (!flag(o.headless)) break;
        } else if (arg == "--stats") {
            if (!flag(o.stats)) break;
        } else if (arg == "--check-content") {
            if (!flag(o.check_content)) break;
        } else if (arg == "--fullscreen") {
            if (!flag(o.fullscreen)) break;
        } else if (arg == "--verbose") {
            if (!flag(o.verbose)) break;
        } else if (arg == "--gles") {
            if (!flag(o.gles)) break;
        } else if (arg == "--quiet") {
            if (!flag(o.quiet)) break;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
            // "--autoplay novice" or "--autoplay=novice": the driver who sees only the screen.
            if (a.attached) {
                // An attached value must be exactly "novice", so "--autoplay=" is refused too.
                if (*a.attached != "novice") {
                    bad(*a.attached, "nothing or novice");
                    break;
                }
                o.novice = true;
            } else if (i + 1 < argc && std::string_view(argv[i + 1]) == "novice") {
                // The next word is taken only when it is "novice", so "--autoplay --stats" still
                // reads --stats as an option. Without the ++i the loop would reject "novice" as an
                // unexpected argument.
                o.novice = true, ++i;
            }
        } else if (arg == "--game") {
            if (!value(v)) break;
            // Keeps the name to one path component without "..". The search covers the whole name,
            // so "a..b" is refused as well.
            if (v.empty() || v.find('/') != std::string_view::npos || v.find("..") != std::string_view::npos) {
                bad(v, "a game name such as snow");
                break;
            }
            o.game = v;
        } else if (arg == "--scene") {
            if (!value(v)) break;
            o.scene = v;
        } else if (arg == "--fps") {
            if (!value(v)) break;
            // The field is an int, so "59.5" fails: parsing stops at the dot. Zero is refused
            // here, although --fps-cap accepts it as uncapped.
            if (!parse_number(v, o.fps) || o.fps < 1 || o.fps > 1000) {
                bad(v, "frames per second from 1 to 1000");
                break;
            }
        } else if (arg == "--fps-cap") {
            if (!value(v)) break;
            if (!parse_number(v, o.fps_cap) || o.fps_cap < 0 || o.fps_cap > 1000) {
                bad(v, "frames per second from 0 (uncapped) to 1000");
                break;
            }
        } else if (arg == "--frames") {
            if (!value(v)) break;
            // Parsed into a local so that the optional stays unset on bad input. "--frames 0" sets
            // it to 0, which is not the same as leaving it out.
            long n = 0;
            if (!parse_number(v, n) || n < 0) {
                bad(v, "a number of frames, 0 or more");
                break;
            }
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v)) break;
            double s = 0;
            if (!parse_number(v, s) || s < 0) {
                bad(v, "seconds, 0 or more");
                break;
            }
            o.seconds = s;
        } else if (arg == "--seed") {
            if (!value(v)) break;
            // The seed is unsigned, so "-1" fails to parse rather than wrapping to a huge number.
            if (!parse_number(v, o.seed)) {
                bad(v, "a whole number, 0 or more");
                break;
            }
            // Tells an explicit "--seed 1" from the default seed, which is also 1.
            o.seed_given = true;
        } else if (arg == "--data-dir") {
            if (!value(v)) break;
            o.data_dir = v;
        } else if (arg == "--content") {
            if (!value(v)) break;
            o.content_dir = v;
        } else if (arg == "--scenario") {
            if (!value(v)) break;
            o.scenario = v;
            // Not final: a --screenshot anywhere on the line turns headless off again after the
            // loop, even if --headless was given too.
            o.headless = true;
        } else if (arg == "--trace") {
            if (!value(v)) break;
            o.trace = v;
        } else if (arg == "--window") {
            if (!value(v)) break;
            if (!parse_window(v, o.window_width, o.window_height)) {
                bad(v, "WIDTHxHEIGHT such as 1280x720");
                break;
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) break;
            o.screenshot = v;
        } else if (arg == "--at") {
            if (!value(v)) break;
            if (!parse_number(v, o.screenshot_at) || o.screenshot_at < 0) {
                bad(v, "seconds, 0 or more");
                break;
            }
        } else if (arg == "--platform") {
            if (!value(v)) break;
            // The match is exact and case matters. Without this option the field stays empty,
            // which is distinct from "other".
            if (v != "android" && v != "ios" && v != "other") {
                bad(v, "android, ios or other");
                break;
            }
            o.platform = v;
        } else if (arg == "--ads") {
            if (!value(v)) break;
            if (v != "on" && v != "off" && v != "fail") {
                bad(v, "on, off or fail");
                break;
            }
            o.ads = v;
        } else {
            // Names the option without its attached value: "--foo=1" is reported as '--foo'.
            r.error = "unknown option '" + std::string(arg) + "' (see --help)";
            break;
        }
    }
    // Tested after the loop so the order of the two switches does not matter, and only without an
    // earlier error so that the first message survives.
    if (r.error.empty() && o.verbose && o.quiet) r.error = "--verbose and --quiet do not go together";
    // A scenario that takes pictures draws them in a window.
    if (!o.scenario.empty() && !o.screenshot.empty()) o.headless = false;
    return r;
}

}  // namespace app
