/*
 * Turns the argument list into a CommandLine in one pass from the front. A flag sets a field. An
 * option that takes a value consumes the next argument through one shared helper, and a value with
 * a fixed form is checked on the spot. The first problem ends parsing with nullopt and a one-line
 * reason in `error`. Conflicting pairs are checked only after the whole list, so their order does
 * not matter. A repeated option keeps its last value, and --help or --version only set flags, so a
 * later mistake still fails. usageText supplies the matching help text.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "platform/NetworkPort.h"
#include "serial/CommSettingsFile.h"

namespace zep {

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value whatever it looks like, so "--port --headless"
        // makes "--headless" the port. A missing or empty next argument is an error. The ++i makes
        // the outer loop skip the consumed value.
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--simulate") {
            cl.simulate = true;
        } else if (a == "--connect") {
            cl.connect = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--port") {
            if (!value(cl.port)) return std::nullopt;
            std::string why;
            // Only a port that isNetworkPort recognises is checked further, and parseNetworkPort's
            // reason goes into the message. Any other text is kept as a device path without
            // checks.
            if (isNetworkPort(*cl.port) && !parseNetworkPort(*cl.port, &why)) {
                error = "--port " + *cl.port + ": " + why;
                return std::nullopt;
            }
        } else if (a == "--state-dump") {
            if (!value(cl.stateDump)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--skin") {
            if (!value(cl.skin)) return std::nullopt;
        } else if (a == "--rigctld") {
            std::optional<std::string> text;
            if (!value(text)) return std::nullopt;
            // An empty result from parseListenAddress is reported with a fixed message that
            // describes the accepted form.
            cl.rigctld = parseListenAddress(*text);
            if (!cl.rigctld) {
                error = "--rigctld needs [ADDR:]PORT: an IP address and a port 1-65535";
                return std::nullopt;
            }
        } else if (a == "--rigctld-raw") {
            cl.rigctldRaw = true;
        } else if (a == "--open") {
            if (!value(cl.openWindow)) return std::nullopt;
            const auto& w = *cl.openWindow;
            // Names are matched exactly, case included, so "cw" is refused.
            if (w != "CW" && w != "Playback" && w != "Rotator" && w != "Repeater" &&
                w != "Prmtrc" && w != "P-Prmtrc") {
                error = "--open takes CW, Playback, Rotator, Repeater, Prmtrc or P-Prmtrc";
                return std::nullopt;
            }
        } else if (a == "--config-dir") {
            if (!value(cl.configDir)) return std::nullopt;
        } else if (a == "--screenshot-when") {
            if (!value(cl.screenshotWhen)) return std::nullopt;
            if (*cl.screenshotWhen != "reading" && *cl.screenshotWhen != "running" &&
                *cl.screenshotWhen != "lost") {
                error = "--screenshot-when must be reading, running or lost";
                return std::nullopt;
            }
        } else if (a == "--zoom") {
            std::optional<std::string> text;
            if (!value(text)) return std::nullopt;
            int zoom = 0;
            const auto* end = text->data() + text->size();
            // from_chars must use up the whole text as a plain decimal int: "150" passes, while
            // "150%", " 150", "+150" and a value beyond int range fail.
            const auto r = std::from_chars(text->data(), end, zoom);
            if (r.ec != std::errc() || r.ptr != end ||
                (zoom != 100 && zoom != 150 && zoom != 200)) {
                error = "--zoom must be 100, 150 or 200";
                return std::nullopt;
            }
            cl.zoom = zoom;
        } else if (a == "--baud") {
            std::optional<std::string> text;
            if (!value(text)) return std::nullopt;
            int32_t baud = 0;
            const auto* end = text->data() + text->size();
            const auto r = std::from_chars(text->data(), end, baud);
            // Same whole-text rule as --zoom; which rates pass is decided by isSupportedBitRate.
            if (r.ec != std::errc() || r.ptr != end || !isSupportedBitRate(baud)) {
                error = "--baud must be 4800, 9600, 19200 or 38400";
                return std::nullopt;
            }
            cl.baud = baud;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Checked after the loop so that --screenshot may come before or after --screenshot-when.
    if (cl.screenshotWhen && !cl.screenshot) {
        error = "--screenshot-when needs --screenshot";
        return std::nullopt;
    }
    // A given port and the simulator exclude each other, whichever comes first.
    if (cl.port && cl.simulate) {
        error = "--port and --simulate cannot be used together";
        return std::nullopt;
    }
    return cl;
}

const char* usageText() {
    // Must be kept in step with the branches of parseCommandLine by hand.
    return "usage: zep [options]\n"
           "  --headless          run the link without a window\n"
           "  --port PATH         serial device for the current COM number, this run only;\n"
           "                      rfc2217://HOST:PORT or tcp://HOST:PORT for a remote port\n"
           "  --baud N            bit rate for this run: 4800, 9600, 19200 or 38400\n"
           "  --simulate          use the built-in simulated transceiver\n"
           "  --connect           switch auto-information on at start, as the COM key does\n"
           "  --state-dump FILE   write the radio state as JSON at exit and on SIGUSR1\n"
           "  --screenshot FILE   save the panel as PNG once it is drawn, then exit\n"
           "  --screenshot-when S save the whole window instead, once the link is S:\n"
           "                      reading, running or lost\n"
           "  --zoom N            show the panel at N %: 100, 150 or 200\n"
           "  --skin DIR          load the panel pictures from DIR\n"
           "  --rigctld [ADDR:]PORT  share the radio with rigctld clients (address default\n"
           "                      127.0.0.1; name another to listen beyond this machine)\n"
           "  --rigctld-raw       let those clients send raw commands (w, W)\n"
           "  --open WINDOW       open the option window CW, Playback, Rotator, Repeater, Prmtrc\n"
           "                      or P-Prmtrc (with --screenshot: save that window instead of\n"
           "                      the panel)\n"
           "  --config-dir DIR    keep the settings in DIR (default: ./CommoFiles when it\n"
           "                      exists, else $XDG_CONFIG_HOME/zep or ~/.config/zep)\n"
           "  --version           print the version\n"
           "  --help              print this text\n";
}

}  // namespace zep
