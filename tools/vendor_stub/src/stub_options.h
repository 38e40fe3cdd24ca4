#pragma once

#include "server_config.h"

#include <optional>
#include <string>
#include <vector>

// The command line of varnek-vendor-stub.
struct StubOptions
{
    std::string bindHost = "127.0.0.1"; // the loopback address to bind
    std::string urlHost = "127.0.0.1";  // the same address as written in a URL
    int port = 0;                       // 0: any free port
    ServerConfig server;
    bool help = false;

    // The options, or nothing with `error` set. Anything but a loopback address is refused: the stand-in keeps
    // passwords and shop data and is meant for this machine only.
    static std::optional<StubOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::string usage();

    // The address to bind for `host` when it is a loopback address ("localhost", 127.x.x.x or ::1).
    static std::optional<std::string> loopbackAddress(const std::string& host);
};
