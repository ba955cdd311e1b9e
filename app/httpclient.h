#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A failed request: a transport failure (status 0) or a final status outside 200..299.
class HttpError : public std::runtime_error {
  public:
    HttpError(const std::string &what, int status) : std::runtime_error(what), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// TLS settings: verification is always on; a test may name its own CA bundle.
struct TlsSettings {
    std::string caFile;  // empty: the system's trusted roots
};

// The program's one HTTP client: one connection cache and one in-memory cookie store for
// its whole life, redirects followed (at most 15), HTTP/1.1, no read time-out.
// A request blocks its caller but calls the event pump while it waits, so windows stay
// alive; Disconnect() (from a handler run by the pump) makes that request fail at once.
class HttpClient {
  public:
    static constexpr const char *kAccept = "text/html, */*";
    static constexpr const char *kUserAgent = "Mozilla/3.0 (compatible; Quillmate)";
    static constexpr const char *kFormContentType = "application/x-www-form-urlencoded";
    static constexpr int kMaxRedirects = 15;
    // The largest answers kept in memory: a validation image and a page.
    static constexpr std::size_t kMaxImageBytes = std::size_t{16} << 20;
    static constexpr std::size_t kMaxPageBytes = std::size_t{64} << 20;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // GET; the answer's body (text or image bytes alike). An answer longer than maxBytes
    // fails with HttpError instead of growing without bound. Throws HttpError.
    std::string Get(const std::string &url, std::size_t maxBytes = kMaxPageBytes);
    // GET whose body is thrown away as it arrives, so memory stays flat whatever its size.
    // Throws HttpError.
    void GetDiscard(const std::string &url);
    // POST of "name=value" lines, encoded by BuildFormBody; the answer's body is thrown
    // away as it arrives. Throws HttpError.
    void Post(const std::string &url, const std::vector<std::string> &lines);
    // POST as above, keeping the answer's body (at most maxBytes). Throws HttpError.
    std::string PostKeep(const std::string &url, const std::vector<std::string> &lines,
                         std::size_t maxBytes = kMaxPageBytes);

    // The request content type sent with GET requests; a POST always sends the form type.
    void SetContentType(const std::string &type) { contentType_ = type; }
    const std::string &ContentType() const { return contentType_; }
    // Kept for callers that clear it before a fetch; no credentials are ever sent.
    void SetBasicAuthentication(bool on) { basicAuth_ = on; }
    bool BasicAuthentication() const { return basicAuth_; }

    TlsSettings &Tls() { return tls_; }

    // Called repeatedly while a request waits (the application processes window events).
    void SetEventPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // Makes the request under way fail at once; no effect when none is under way.
    void Disconnect();
    bool Busy() const { return busy_; }

    // Form encoding of a value: letters and digits kept, blank as "+", every other byte
    // as "%XX" with upper-case hex digits.
    static std::string EncodeFormValue(const std::string &value);
    // A field name: encoded as a value, except that "_" is kept, so names of letters,
    // digits and "_" go out unchanged.
    static std::string EncodeFormName(const std::string &name);
    // "name=value" -> encoded name "=" encoded value; the name ends at the first "=".
    static std::string EncodePair(const std::string &line);
    // The POST body: pairs joined by "&", one more "&" when there are two or more,
    // blanks and control characters trimmed at both ends.
    static std::string BuildFormBody(const std::vector<std::string> &lines);
    // The GET query: pairs joined by "&" with none after the last.
    static std::string BuildQuery(const std::vector<std::string> &lines);

  private:
    // Sends the request; keepBody false throws the body away, otherwise at most maxBytes
    // of it are kept.
    std::string Perform(const std::string &url, const std::string *postBody, bool keepBody,
                        std::size_t maxBytes);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string contentType_ = kFormContentType;
    bool basicAuth_ = false;
    bool busy_ = false;
    bool abort_ = false;
    TlsSettings tls_;
    std::function<void()> pump_;
};
