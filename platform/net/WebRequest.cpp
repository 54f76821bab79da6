/*
 * Fetches addresses through libcurl and sorts the ending into success, no usable connection, error
 * status or oversized answer. A blocking Get checks the scheme, then runs one transfer whose
 * callbacks collect the body and the status line in a Transfer on its stack. GetAsync runs the
 * same Get on a separate worker pool and posts the response to the main thread. The escaping
 * helpers stand apart and build file addresses from paths.
 */
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"

namespace Platform {
namespace {

std::once_flag curlOnce;

// What the libcurl callbacks share with Get. The byte pointer refers to the response Get is
// building, so both must stay alive until the transfer returns.
struct Transfer {
    std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::string statusLine;  // of the last answer (redirects give several)
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Checked before the block is appended, so the buffer does not grow past the limit. With a
    // limit of 10 and 8 bytes held, a block of 2 fits exactly while a block of 3 ends the
    // transfer.
    if (transfer->bytes->size() + n > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->bytes->insert(transfer->bytes->end(), data, data + n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // libcurl hands over the raw line with its ending, and HTTP/2 has no reason text, so
        // "HTTP/2 404 " plus CR LF becomes "HTTP/2 404".
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        transfer->statusLine.assign(line);
    }
    // The full count must be returned even for headers that are ignored; any other value makes
    // libcurl abort.
    return n;
}

bool HasSchemePrefix(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

void WebRequest::Initialize() {
    std::call_once(curlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view WebRequestResultName(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    // Reached only for a value outside the enum.
    return "InProgress";
}

std::string WebResponse::FailureLine() const {
    std::string line = Error;
    line += ", result ";
    line += WebRequestResultName(Result);
    line += ", URL:";
    line += Url;
    return line;
}

WebResponse WebRequest::Get(const std::string& url, const WebRequestOptions& options) {
    WebResponse response;
    response.Url = url;
    // Turned away before libcurl is touched, so the caller gets this message and not one of
    // libcurl's.
    if (!HasSchemePrefix(url, "http://") && !HasSchemePrefix(url, "https://") && !HasSchemePrefix(url, "file://")) {
        response.Result = WebRequestResult::ConnectionError;
        response.Error = "Unsupported address (only http, https and file are fetched)";
        return response;
    }

    Initialize();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.Result = WebRequestResult::ConnectionError;
        response.Error = "Cannot start a web request";
        return response;
    }

    Transfer transfer;
    transfer.bytes = &response.Bytes;
    transfer.maxBytes = options.MaxBytes;
    // Zeroed so that an empty first character later shows that libcurl wrote no detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    // This limit covers the connection phase, while the next one covers the whole transfer,
    // redirects included.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.ConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, options.TimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quiltora");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.ResponseCode);

    if (code != CURLE_OK) {
        // Bytes received before the failure are dropped, so a failed response does not carry half
        // a body.
        response.Bytes.clear();
        // libcurl reports the refused block as an ordinary write error; the flag is what tells an
        // oversized answer from a connection failure.
        if (transfer.tooLarge) {
            response.Result = WebRequestResult::DataProcessingError;
            response.Error = "Answer larger than " + std::to_string(options.MaxBytes) + " bytes";
        } else {
            response.Result = WebRequestResult::ConnectionError;
            response.Error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        }
        return response;
    }
    // libcurl counts a 404 or 500 as a completed transfer unless told otherwise, so error statuses
    // are sorted out here. A file address leaves the code at 0 and passes.
    if (response.ResponseCode >= 400) {
        response.Bytes.clear();
        response.Result = WebRequestResult::ProtocolError;
        response.Error =
            transfer.statusLine.empty() ? "HTTP/1.1 " + std::to_string(response.ResponseCode) : transfer.statusLine;
        return response;
    }
    response.Result = WebRequestResult::Success;
    return response;
}

void WebRequest::GetAsync(std::string url, std::function<void(WebResponse)> onDone, WebRequestOptions options) {
    // Done on the calling thread, before a worker can reach libcurl.
    Initialize();
    Workers().Run([url = std::move(url), onDone = std::move(onDone), options]() mutable {
        // Held by shared pointer so that copying the posted closure does not copy the body, which
        // is then moved into the callback. With an empty callback the request still runs and its
        // response is dropped.
        auto response = std::make_shared<WebResponse>(Get(url, options));
        Engine::MainThreadDispatcher::Post([onDone = std::move(onDone), response] {
            if (onDone) onDone(std::move(*response));
        });
    });
}

Engine::TaskPool& WebRequest::Workers() {
    // Built on the first call and shared by later ones.
    static Engine::TaskPool pool(4);
    return pool;
}

std::string WebRequest::EscapeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Goes byte by byte, so a UTF-8 character becomes several escapes: the bytes C3 A9 give
    // "%C3%A9". The bytes must be unsigned, or the shift below could yield a negative index into
    // the digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string WebRequest::FileUrl(const std::string& absolutePath) {
    std::string url = "file://";
    std::string_view rest = absolutePath;
    // Without this slash the first folder would be read as the host name of the address.
    if (!rest.starts_with('/')) url.push_back('/');
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t slash = rest.find('/', start);
        std::size_t end = slash == std::string_view::npos ? rest.size() : slash;
        url += EscapeComponent(rest.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        url.push_back('/');
        start = slash + 1;
    }
    return url;
}

}  // namespace Platform
