#include "stub_options.h"
#include "vendor_server.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <pthread.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = StubOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "varnek-vendor-stub: %s\n\n%s", error.c_str(), StubOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(StubOptions::usage().c_str(), stdout);
        return 0;
    }

    // SIGINT and SIGTERM are taken by sigwait() below rather than by a handler, so stopping the server happens on an
    // ordinary thread. They are blocked before any thread starts, and every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<VendorServer> server;
    try {
        server = std::make_unique<VendorServer>(options->server);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnek-vendor-stub: %s\n", e.what());
        return 1;
    }
    const int port = server->bind(options->bindHost, options->port);
    if (port < 0) {
        std::fprintf(stderr, "varnek-vendor-stub: cannot listen on %s:%d\n", options->urlHost.c_str(), options->port);
        return 1;
    }
    std::printf("listening on http://%s:%d\n", options->urlHost.c_str(), port);
    std::fflush(stdout);

    std::atomic<bool> stopping = false;
    std::atomic<bool> failed = false;
    std::thread serving([&] {
        server->run();
        if (!stopping.load()) {
            // Serving ended without being asked to: wake the main thread the same way a signal would.
            failed = true;
            kill(getpid(), SIGTERM);
        }
    });

    int received = 0;
    sigwait(&stopSignals, &received);
    stopping = true;
    server->stop();
    serving.join();
    server.reset();
    return failed ? 1 : 0;
}
