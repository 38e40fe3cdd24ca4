#pragma once

#include <httplib.h>

// httplib's stop() does nothing until the serving loop has started, so a stop requested between bind and serve
// (a signal right after start-up, a test that stops at once) would be lost and serving would never end. Closing the
// listening socket directly makes any stop final: a loop that has not started yet returns at once.
class StoppableHttpServer : public httplib::Server
{
public:
    ~StoppableHttpServer() override;

    void closeListeningSocket();
};
