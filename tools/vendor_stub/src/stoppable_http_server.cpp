/*
 * Shuts down and closes the listening socket, taking it by exchange so that repeated or concurrent
 * calls close it once.
 */
#include "stoppable_http_server.h"

#include <sys/socket.h>
#include <unistd.h>

StoppableHttpServer::~StoppableHttpServer()
{
    closeListeningSocket();
}

void StoppableHttpServer::closeListeningSocket()
{
    const socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
    if (socket == INVALID_SOCKET)
        return;
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}
