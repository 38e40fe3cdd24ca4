/*
 * Turns the command line into a StubOptions value or a one-line error. The loop in parse() first
 * collects raw values; checks that span several options wait until it has ended, so options may
 * come in any order. The listen text is then split into host and port, and loopbackAddress() turns
 * the host into the literal address to bind. Nothing is opened or bound here, so a refused command
 * line has no side effects.
 */
#include "stub_options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace {

// The limit of nine digits keeps every accepted value at or below 999999999, which fits a long, so
// the std::stol calls that follow can neither overflow nor throw. Empty text and signs are refused
// too.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Splits "host:port" or "[v6-host]:port".
bool splitHostPort(const std::string& text, std::string* host, std::string* port)
{
    // The last colon separates the port, because an IPv6 host holds colons itself: "[::1]:8080"
    // gives "[::1]" and "8080".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    *host = text.substr(0, colon);
    *port = text.substr(colon + 1);
    // The brackets belong to the URL form only; inet_pton does not accept them.
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    // The port may still be empty or malformed here; parse() checks it with allDigits().
    return !host->empty();
}

} // namespace

// Only "localhost" and numeric addresses are understood. No name is looked up, so the answer does
// not depend on the resolver.
std::optional<std::string> StubOptions::loopbackAddress(const std::string& host)
{
    if (host == "localhost")
        return std::string("127.0.0.1");
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127 ? std::optional<std::string>(host) : std::nullopt;
    in6_addr v6{};
    // A longer spelling such as "0:0:0:0:0:0:0:1" is also recognised and answered in its short
    // form.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) ? std::optional<std::string>("::1") : std::nullopt;
    return std::nullopt;
}

// Stops at the first problem with `error` set. `error` must not be null, and it is left untouched
// on success.
std::optional<StubOptions> StubOptions::parse(const std::vector<std::string>& args, std::string* error)
{
    StubOptions options;
    std::string listen = "127.0.0.1:0";
    std::string dataFile;
    std::string latestVersion;
    std::string downloadUrl;
    bool forceUpdate = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Both "--name value" and "--name=value" are accepted. The split is at the first equals
        // sign, so "--data=a=b.db" gives the value "a=b.db".
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Taking the value from the next argument advances `i`, so this may be called only once
        // per option.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < args.size())
                return args[++i];
            *error = name + " needs a value";
            return std::nullopt;
        };

        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--verbose") {
            options.server.logRequests = true;
        } else if (name == "--strict") {
            options.server.strict = true;
        } else if (name == "--force-update") {
            forceUpdate = true;
        } else if (name == "--listen" || name == "--data" || name == "--latest-version" || name == "--download-url" ||
                   name == "--token-ttl") {
            const auto text = value();
            if (!text)
                return std::nullopt;
            if (name == "--listen")
                listen = *text;
            else if (name == "--data")
                dataFile = *text;
            else if (name == "--latest-version")
                latestVersion = *text;
            else if (name == "--download-url")
                downloadUrl = *text;
            else if (!allDigits(*text) || std::stol(*text) < 1) {
                *error = "--token-ttl needs a number of seconds greater than 0";
                return std::nullopt;
            } else {
                options.server.tokenLifetimeSeconds = std::stol(*text);
            }
        } else {
            *error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // Help is answered before the required options are checked, so "--help" works without --data.
    // An unknown option or a missing value still fails in the loop above.
    if (options.help)
        return options;

    std::string host;
    std::string port;
    // The order matters: std::stol runs only on text that allDigits() has accepted. "99999" passes
    // the digit check and is stopped by the range check.
    if (!splitHostPort(listen, &host, &port) || !allDigits(port) || std::stol(port) > 65535) {
        *error = "--listen needs HOST:PORT, such as 127.0.0.1:8080 (port 0 picks a free port)";
        return std::nullopt;
    }
    const auto address = loopbackAddress(host);
    if (!address) {
        *error = "refusing to listen on " + host + ": only loopback addresses (127.0.0.1, ::1, localhost) are allowed";
        return std::nullopt;
    }
    options.bindHost = *address;
    // A colon marks an IPv6 address, which a URL writes in brackets: "::1" becomes "[::1]", while
    // bindHost stays bare.
    options.urlHost = address->find(':') != std::string::npos ? "[" + *address + "]" : *address;
    options.port = int(std::stol(port));

    if (dataFile.empty()) {
        *error = "--data FILE is required";
        return std::nullopt;
    }
    options.server.dataFile = dataFile;

    // Comparing the two emptiness tests refuses exactly the cases where one option is given
    // without the other.
    if (latestVersion.empty() != downloadUrl.empty()) {
        *error = "--latest-version and --download-url go together";
        return std::nullopt;
    }
    if (forceUpdate && latestVersion.empty()) {
        *error = "--force-update needs --latest-version and --download-url";
        return std::nullopt;
    }
    // Without a version the offer in ServerConfig keeps its own defaults.
    if (!latestVersion.empty()) {
        options.server.updateOffer.version = QString::fromStdString(latestVersion);
        options.server.updateOffer.downloadUrl = QString::fromStdString(downloadUrl);
        options.server.updateOffer.forceUpdate = forceUpdate;
    }
    return options;
}

std::string StubOptions::usage()
{
    return "usage: varnek-vendor-stub --data FILE [--listen HOST:PORT] [--token-ttl SECONDS]\n"
           "                          [--latest-version V --download-url URL [--force-update]] [--verbose] [--strict]\n"
           "\n"
           "Serves the vendor's REST interface under /api/v1 from the SQLite file FILE (created when missing).\n"
           "  --listen HOST:PORT    loopback address to listen on (default 127.0.0.1:0; port 0 picks a free port)\n"
           "  --data FILE           the data file; uploaded pictures go to a folder beside it\n"
           "  --token-ttl SECONDS   lifetime of sign-in tokens (default 86400)\n"
           "  --latest-version V    version offered by the update check (default 1.0.0: no newer version)\n"
           "  --download-url URL    installer address offered with --latest-version\n"
           "  --force-update        offer the update as mandatory\n"
           "  --verbose             log method, path and status of each request to stderr\n"
           "  --strict              refuse (422) any call whose keys, types or body kind the service would not take\n"
           "When ready it prints one line, \"listening on http://HOST:PORT\". SIGINT or SIGTERM stop it.\n";
}
