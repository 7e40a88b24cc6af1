/*
 * Answers HTTP requests on a loopback port from one background thread, one connection at a time.
 * The constructor listens before it starts the thread; serve() then accepts connections, and
 * handle() reads a request's head, records it and sends what the responder returns. The list of
 * requests is shared with the calling threads under lock, while the responder runs on the server's
 * thread without it. Setting stopping ends both the accepting and the sending loop.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace
{
    int openLoopbackSocket (int& boundPort)
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        const int yes = 1;
        ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
        address.sin_port = 0;
        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            return -1;
        }
        socklen_t length = sizeof (address);
        ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
        boundPort = ntohs (address.sin_port);
        return fd;
    }

    const char* reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 400: return "Bad Request";
            case 404: return "Not Found";
            case 429: return "Too Many Requests";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default:  return "Status";
        }
    }
}

juce::String LocalHttpServer::Request::header (const juce::String& name) const
{
    for (const auto& line : headerLines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

LocalHttpServer::LocalHttpServer (Responder r, int rate) : responder (std::move (r)), bytesPerSecond (rate)
{
    listenFd = openLoopbackSocket (port);
    if (listenFd >= 0 && ::listen (listenFd, 16) == 0)
        thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The order matters: the flag lets the thread finish, the join waits for it, and only then is
    // the socket it polls closed.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listenFd >= 0)
        ::close (listenFd);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::getRequests() const
{
    const std::scoped_lock guard (lock);
    return requests;
}

int LocalHttpServer::getRequestCount() const
{
    const std::scoped_lock guard (lock);
    return (int) requests.size();
}

std::string LocalHttpServer::reply (int status, const std::string& body, const std::string& extraHeaders)
{
    // The length counts the body's bytes: a body of "no" gives Content-Length: 2. The line end
    // after extraHeaders is the empty line that closes the head.
    return "HTTP/1.1 " + std::to_string (status) + " " + reasonFor (status) + "\r\nContent-Length: "
           + std::to_string (body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

int LocalHttpServer::findClosedPort()
{
    int closedPort = 0;
    const int fd = openLoopbackSocket (closedPort);
    if (fd >= 0)
        ::close (fd);
    return closedPort;
}

void LocalHttpServer::serve()
{
    while (! stopping)
    {
        pollfd p { listenFd, POLLIN, 0 };
        // The 20 ms limit brings the loop back to check stopping even when no client connects.
        if (::poll (&p, 1, 20) <= 0)
            continue;
        const int connection = ::accept (listenFd, nullptr, nullptr);
        if (connection < 0)
            continue;
        handle (connection);
        ::close (connection);
    }
}

void LocalHttpServer::handle (int connection)
{
    std::string head;
    char buffer[4096];
    // A head may arrive in several pieces, so the search covers all that has been gathered, not
    // just the latest piece.
    while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536)
    {
        pollfd p { connection, POLLIN, 0 };
        if (::poll (&p, 1, 2000) <= 0)
            return;
        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);
        if (n <= 0)
            return;
        head.append (buffer, (size_t) n);
    }

    Request request;
    request.rawHead = juce::String (head.substr (0, head.find ("\r\n\r\n") + 4));
    auto lines = juce::StringArray::fromTokens (request.rawHead, "\r\n", {});
    lines.removeEmptyStrings();
    request.requestLine = lines[0];
    lines.remove (0);
    request.headerLines = lines;
    {
        // Recorded before the reply is built, so a client that has its answer finds its request
        // already counted.
        const std::scoped_lock guard (lock);
        requests.push_back (request);
    }

    const auto out = responder ? responder (request) : reply (500, {});
    // At 1000 bytes per second a piece is 100 bytes, so a reply of 250 goes out as 100, 100 and 50
    // with a pause before the second and third. Without a rate the whole reply is offered at once.
    const size_t piece = bytesPerSecond > 0 ? (size_t) std::max (1, bytesPerSecond / 10) : out.size();
    size_t sent = 0;
    while (sent < out.size() && ! stopping)
    {
        if (sent > 0 && bytesPerSecond > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        // MSG_NOSIGNAL turns a client that hung up early into a failed send instead of a SIGPIPE,
        // which would by default end the test program. Fewer bytes than offered may be taken,
        // hence the running count.
        const auto n = ::send (connection, out.data() + sent, std::min (piece, out.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += (size_t) n;
    }
    ::shutdown (connection, SHUT_WR);
}
