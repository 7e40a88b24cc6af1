// A tiny HTTP server on 127.0.0.1 for tests of network clients: it records
// every request and answers each with the raw reply its responder builds.
#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    struct Request
    {
        juce::String requestLine;        // "GET /path?query HTTP/1.1"
        juce::StringArray headerLines;   // as received, without the line ends
        juce::String rawHead;            // everything up to the empty line, line ends included
        juce::String header (const juce::String& name) const;
    };

    // Returns the complete reply bytes (status line, headers, body).
    using Responder = std::function<std::string (const Request&)>;

    // With bytesPerSecond above 0 every reply is sent that slowly, a tenth of
    // a second's worth at a time, as a server at the end of a bad line does.
    explicit LocalHttpServer (Responder responder, int bytesPerSecond = 0);
    ~LocalHttpServer();

    int getPort() const noexcept { return port; }
    juce::String getBaseAddress() const { return "http://127.0.0.1:" + juce::String (port); }

    std::vector<Request> getRequests() const;
    int getRequestCount() const;

    // A reply with Content-Length; extraHeaders are whole lines ending with CR LF.
    static std::string reply (int status, const std::string& body, const std::string& extraHeaders = {});

    // A loopback port on which nothing listens (for "no connection").
    static int findClosedPort();

private:
    void serve();
    void handle (int connection);

    Responder responder;
    int bytesPerSecond = 0;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex lock;
    std::vector<Request> requests;
    std::thread thread;
};
