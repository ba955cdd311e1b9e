#include "app/httpclient.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "app/strutil.h"

namespace {

struct EasyDeleter {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM *h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body of the answer under way goes: kept up to a cap, or thrown away.
struct BodySink {
    std::string body;
    bool keep = false;
    std::size_t maxBytes = 0;
    bool overflow = false;
};

size_t AppendBody(char *data, size_t size, size_t count, void *user) {
    auto *sink = static_cast<BodySink *>(user);
    const size_t n = size * count;
    if (!sink->keep)
        return n;
    if (n > sink->maxBytes - sink->body.size()) {
        // Returning less than given makes libcurl end the transfer with a write error.
        sink->overflow = true;
        return 0;
    }
    sink->body.append(data, n);
    return n;
}

std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Appends one header line.
void AddHeader(SlistPtr &list, const std::string &line) {
    curl_slist *grown = curl_slist_append(list.get(), line.c_str());
    if (!grown)
        throw HttpError("out of memory", 0);
    list.release();
    list.reset(grown);
}

}  // namespace

struct HttpClient::Impl {
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unique_ptr<CURL, EasyDeleter> easy;
    BodySink sink;
    char error[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->multi.reset(curl_multi_init());
    impl_->easy.reset(curl_easy_init());
    if (!impl_->multi || !impl_->easy)
        throw HttpError("cannot create the HTTP client", 0);
    CURL *h = impl_->easy.get();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, impl_->error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &impl_->sink);
    // An empty cookie file turns the in-memory cookie engine on; nothing is ever saved.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    // Only web addresses, also after a redirect; no proxy from the environment.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::EncodeFormValue(const std::string &value) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        if (IsAlnum(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string HttpClient::EncodeFormName(const std::string &name) {
    std::string out;
    out.reserve(name.size() * 3);
    std::size_t start = 0;
    // Runs between underscores are encoded as values; the underscores stay as they are.
    for (;;) {
        const auto us = name.find('_', start);
        out += EncodeFormValue(name.substr(start, us - start));
        if (us == std::string::npos)
            return out;
        out += '_';
        start = us + 1;
    }
}

std::string HttpClient::EncodePair(const std::string &line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return EncodeFormName(line);
    return EncodeFormName(line.substr(0, eq)) + "=" + EncodeFormValue(line.substr(eq + 1));
}

std::string HttpClient::BuildQuery(const std::vector<std::string> &lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '&';
        out += EncodePair(lines[i]);
    }
    return out;
}

std::string HttpClient::BuildFormBody(const std::vector<std::string> &lines) {
    std::string out = BuildQuery(lines);
    if (lines.size() >= 2)
        out += '&';
    return Trim(out);
}

void HttpClient::Disconnect() {
    if (!busy_)
        return;
    abort_ = true;
    curl_multi_wakeup(impl_->multi.get());
}

std::string HttpClient::Get(const std::string &url, std::size_t maxBytes) {
    return Perform(url, nullptr, true, maxBytes);
}

void HttpClient::GetDiscard(const std::string &url) {
    Perform(url, nullptr, false, 0);
}

void HttpClient::Post(const std::string &url, const std::vector<std::string> &lines) {
    const std::string body = BuildFormBody(lines);
    Perform(url, &body, false, 0);
}

std::string HttpClient::PostKeep(const std::string &url, const std::vector<std::string> &lines,
                                 std::size_t maxBytes) {
    const std::string body = BuildFormBody(lines);
    return Perform(url, &body, true, maxBytes);
}

std::string HttpClient::Perform(const std::string &url, const std::string *postBody, bool keepBody,
                                std::size_t maxBytes) {
    if (busy_)
        throw HttpError("Another request is under way.", 0);
    busy_ = true;
    abort_ = false;
    struct BusyGuard {
        bool &flag;
        ~BusyGuard() { flag = false; }
    } guard{busy_};

    CURL *h = impl_->easy.get();
    CURLM *m = impl_->multi.get();
    BodySink &sink = impl_->sink;
    sink.body.clear();
    sink.body.shrink_to_fit();
    sink.keep = keepBody;
    sink.maxBytes = maxBytes;
    sink.overflow = false;
    impl_->error[0] = '\0';

    SlistPtr headers;
    AddHeader(headers, std::string("Accept: ") + kAccept);
    // A POST always declares the form type, whatever an earlier fetch set.
    const std::string type = postBody ? kFormContentType : contentType_;
    if (!type.empty())
        AddHeader(headers, "Content-Type: " + type);
    AddHeader(headers, "Expect:");

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_CAINFO, tls_.caFile.empty() ? nullptr : tls_.caFile.c_str());
    if (postBody) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(m, h) != CURLM_OK)
        throw HttpError("cannot start the request", 0);
    struct HandleGuard {
        CURLM *m;
        CURL *h;
        ~HandleGuard() { curl_multi_remove_handle(m, h); }
    } handleGuard{m, h};

    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(m, &running);
        if (mc != CURLM_OK)
            throw HttpError(curl_multi_strerror(mc), 0);
        if (running == 0) {
            int left = 0;
            while (CURLMsg *msg = curl_multi_info_read(m, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
                    result = msg->data.result;
            }
            break;
        }
        // Short polls keep the window events flowing while the network is quiet; activity
        // on the socket or a Disconnect() ends a poll at once.
        curl_multi_poll(m, nullptr, 0, pump_ ? 10 : 100, nullptr);
        if (pump_)
            pump_();
        if (abort_)
            throw HttpError("Connection closed by the user.", 0);
    }

    if (sink.overflow) {
        sink.body.clear();
        sink.body.shrink_to_fit();
        throw HttpError("The answer is larger than " + SizeText(maxBytes) + ".", 0);
    }
    if (result != CURLE_OK) {
        std::string text = impl_->error[0] ? impl_->error : curl_easy_strerror(result);
        throw HttpError(text, 0);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        throw HttpError("HTTP status " + std::to_string(status), static_cast<int>(status));
    }
    return std::move(sink.body);
}
