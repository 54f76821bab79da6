#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/TaskPool.h"

namespace Platform {

// How a web request ended.
enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,      // no answer: bad address, refused, timed out, unreadable local file
    ProtocolError,        // the server answered with an error status
    DataProcessingError,  // an answer arrived but could not be used (too large, undecodable)
};

std::string_view WebRequestResultName(WebRequestResult result);

struct WebResponse {
    std::string Url;
    WebRequestResult Result = WebRequestResult::InProgress;
    long ResponseCode = 0;  // HTTP status; 0 for file:// and for requests without an answer
    std::string Error;      // empty on success
    std::vector<std::uint8_t> Bytes;

    bool Succeeded() const { return Result == WebRequestResult::Success; }
    // The log line of a failed request: "{error}, result {result}, URL:{url}".
    std::string FailureLine() const;
};

struct WebRequestOptions {
    long ConnectTimeoutSeconds = 15;
    long TimeoutSeconds = 120;
    // Answers above this size are refused; nothing the game fetches comes near it.
    std::size_t MaxBytes = 64u * 1024u * 1024u;
};

// GET requests through libcurl for http://, https:// and file:// addresses.
// Redirects are followed over http and https only, so a web answer can never
// point the game at a local file.
class WebRequest {
public:
    // Sets up the web client once; Get does it too, but libcurl prefers the
    // main thread, before workers use it. Safe to call again.
    static void Initialize();

    // Blocks the calling thread; meant for worker threads.
    static WebResponse Get(const std::string& url, const WebRequestOptions& options = {});

    // Runs Get on the request workers and answers on the main thread.
    static void GetAsync(std::string url, std::function<void(WebResponse)> onDone, WebRequestOptions options = {});

    // The workers that web requests wait on: a pool of their own, so that slow
    // downloads never hold up the colour jobs and file writes of the shared pool.
    static Engine::TaskPool& Workers();

    // "file://" followed by an absolute path, percent-encoded where needed.
    static std::string FileUrl(const std::string& absolutePath);
    // Percent-encodes everything except unreserved characters (letters, digits, - . _ ~).
    static std::string EscapeComponent(std::string_view text);
};

}  // namespace Platform
