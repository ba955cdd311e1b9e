#include "demo/demosite.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "demo/captcha.h"
#include "demo/demoaccount.h"
#include "demo/demostate.h"
#include "demo/forms.h"
#include "demo/pages.h"
#include "demo/scriptpages.h"
#include "extract/ascii.h"

namespace {

constexpr const char *kCookie = "demo_session";
constexpr const char *kHtml = "text/html; charset=utf-8";

// The value of the session cookie in the request, or empty.
std::string CookieSid(const httplib::Request &req) {
    const std::string header = req.get_header_value("Cookie");
    const std::string key = std::string(kCookie) + "=";
    std::size_t pos = 0;
    while (pos < header.size()) {
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == ';'))
            ++pos;
        std::size_t end = header.find(';', pos);
        if (end == std::string::npos)
            end = header.size();
        // Compared only where a pair starts, so a cookie whose name merely ends in the key is not
        // taken. In "a=1; demo_session=x7" the first pair fails, the separators are skipped to
        // position 5, and "x7" is returned.
        if (header.compare(pos, key.size(), key) == 0)
            return header.substr(pos + key.size(), end - pos - key.size());
        pos = end;
    }
    return {};
}

// The encoded fields a request carries: the query of a GET, the body of a POST.
std::string EncodedFields(const httplib::Request &req) {
    if (req.method == "GET" || req.method == "HEAD") {
        // The target still holds the query as it was sent, so both branches give encoded text in
        // the same form.
        const std::size_t q = req.target.find('?');
        return q == std::string::npos ? std::string() : req.target.substr(q + 1);
    }
    return req.body;
}

FormFields RequestFields(const httplib::Request &req) {
    return ParseFormEncoded(EncodedFields(req));
}

// How many fields ParseFormEncoded would make of the request, counted without making them.
std::size_t FieldCount(const httplib::Request &req) {
    const std::string text = EncodedFields(req);
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces do not count: "a=1&&b=2" gives 2, and an empty text gives 0 after one pass.
        if (end > start)
            ++count;
        start = end + 1;
    }
    return count;
}

// Whether a list such as "GET, HEAD" holds method.
bool Lists(const std::string &methods, const std::string &method) {
    std::size_t start = 0;
    while (start <= methods.size()) {
        std::size_t end = methods.find(", ", start);
        if (end == std::string::npos)
            end = methods.size();
        // Compares the whole piece, so part of a method name does not match. The separator must
        // stay the one that Allow joins with.
        if (methods.compare(start, end - start, method) == 0)
            return true;
        start = end + 2;
    }
    return false;
}

// Whether a Host header names this site: its loopback address or "localhost" with its port
// (the port may be left out only where it is the default one).
bool OwnHost(const std::string &host, int port) {
    const std::string h = AsciiLowered(host);
    const std::string p = ":" + std::to_string(port);
    for (const char *name : {"127.0.0.1", "localhost"}) {
        // With port 8080, "LOCALHOST:8080" matches but "localhost" alone does not.
        if (h == name + p || (port == 80 && h == name))
            return true;
    }
    return false;
}

// A field that is not found and one left blank both come back as an empty string.
std::string Value(const FormFields &f, const char *name) {
    const std::string *v = FindField(f, name);
    return v ? *v : std::string();
}

// Image characters are read by a person: case and blanks around them do not matter.
bool SameImageText(const std::string &typed, const std::string &drawn) {
    std::size_t b = 0, e = typed.size();
    while (b < e && typed[b] == ' ')
        ++b;
    while (e > b && typed[e - 1] == ' ')
        --e;
    // An empty drawn text matches nothing, not even blank input, so a missing image can never
    // count as solved.
    if (e - b != drawn.size() || drawn.empty())
        return false;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Only the typed side is raised to capitals, so drawn must hold capitals already, as texts
        // made from kAlphabet do. " k7pxm " matches "K7PXM": the blanks are cut off and the five
        // characters compared.
        if (std::toupper(static_cast<unsigned char>(typed[b + i])) != drawn[i])
            return false;
    }
    return true;
}

}  // namespace

struct DemoSite::Impl {
    DemoSiteOptions options;
    DemoState state;
    httplib::Server server;
    std::thread thread;
    // Set by Start before the server thread begins, because Screen compares it with the Host
    // header of each request.
    int port = 0;

    // One request with its session: the session cookie is set whenever the id changes.
    struct Exchange {
        const httplib::Request &req;
        httplib::Response &res;
        // Starts as the id that the state gives for the cookie. A handler that changes the session
        // must store the new id here, as PostLogin does, or the browser never learns it.
        std::string sid;
    };
    using Handler = std::function<void(Impl &, Exchange &)>;

    // The methods served on each path, for the 405 answers.
    std::map<std::string, std::string> allowed;

    // Registers the handler and notes its methods in one step, so that Screen and the server agree
    // on what a path serves. httplib answers HEAD through the GET handler, hence both names.
    void OnGet(const std::string &path, httplib::Server::Handler h) {
        server.Get(path, std::move(h));
        Allow(path, "GET, HEAD");
    }
    void OnPost(const std::string &path, httplib::Server::Handler h) {
        server.Post(path, std::move(h));
        Allow(path, "POST");
    }
    void Allow(const std::string &path, const std::string &methods) {
        std::string &list = allowed[path];
        // A path with both kinds of handler collects them: "/contact" ends up as "GET, HEAD,
        // POST".
        list = list.empty() ? methods : list + ", " + methods;
    }

    static void Refuse(httplib::Response &res, int status, const std::string &text) {
        res.status = status;
        // The body of a refused request may still be unread on the connection, so the client is
        // told not to use it again.
        res.set_header("Connection", "close");
        res.set_content(demopages::Message("Not accepted", text), kHtml);
    }

    // Runs before a request's body is read: a request for another host, with a method that
    // the path does not serve or with a body of unknown length is refused without reading it.
    httplib::Server::HandlerResponse Screen(const httplib::Request &req, httplib::Response &res) {
        using R = httplib::Server::HandlerResponse;
        // Neither a missing nor a repeated header passes, so the check that follows judges the
        // only value there is.
        if (req.get_header_value_count("Host") != 1) {
            Refuse(res, 400, "The request must name its host once.");
            return R::Handled;
        }
        if (!OwnHost(req.get_header_value("Host"), port)) {
            Refuse(res, 421,
                   "This site answers only as 127.0.0.1:" + std::to_string(port) +
                       " or localhost:" + std::to_string(port) + ".");
            return R::Handled;
        }
        const auto it = allowed.find(req.path);
        // A path without a route is let through with the usual methods, so that the server answers
        // it as not found rather than as a wrong method.
        const std::string methods = it == allowed.end() ? "GET, HEAD, POST" : it->second;
        // HEAD is judged as GET because the same handler serves both.
        if (!Lists(methods, req.method == "HEAD" ? "GET" : req.method)) {
            Refuse(res, 405, "The method " + req.method + " is not served here.");
            // HTTP requires this header with a 405; a GET of "/newsletter" is told "POST".
            res.set_header("Allow", methods);
            return R::Handled;
        }
        // A body is read only with its length given, so that the size cap holds: the
        // server would read one without a length, or in chunks, to its end, however long.
        if (req.method == "POST" &&
            (!req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))) {
            Refuse(res, 411, "A form must be sent with its length.");
            return R::Handled;
        }
        // Lets httplib go on to read the body and look for the route.
        return R::Unhandled;
    }

    // Wraps a page handler in the steps that pages share: limit the fields, find the session, run
    // the handler, send the cookie.
    httplib::Server::Handler Route(Handler h) {
        return [this, h](const httplib::Request &req, httplib::Response &res) {
            // Counted before any field is made or a session is given out.
            if (FieldCount(req) > DemoSite::kMaxFormFields) {
                Refuse(res, 413,
                       "More than " + std::to_string(DemoSite::kMaxFormFields) + " form fields.");
                return;
            }
            const std::string sent = CookieSid(req);
            Exchange x{req, res, state.Session(sent)};
            h(*this, x);
            // Checked after the handler, which may have replaced the id. The header still goes
            // out, as httplib sends the response once this function returns.
            if (x.sid != sent)
                res.set_header("Set-Cookie", std::string(kCookie) + "=" + x.sid +
                                                 "; Path=/; HttpOnly; SameSite=Lax");
        };
    }

    // Replaces any status and body set earlier, which GetSearch relies on.
    static void Reply(Exchange &x, int status, const std::string &html) {
        x.res.status = status;
        x.res.set_content(html, kHtml);
    }

    // Records the submission and answers it: accepted with 200 and a thank-you page,
    // refused with the given status and the reason.
    void Answer(Exchange &x, const char *form, FormFields fields, int status,
                const std::string &outcome, bool accepted) {
        Record(x, form, std::move(fields), status, outcome, accepted);
        Reply(x, status, demopages::Message(accepted ? "Thank you" : "Not accepted", outcome));
    }

    long long Record(Exchange &x, const char *form, FormFields fields, int status,
                     const std::string &outcome, bool accepted) {
        DemoSubmission s;
        s.form = form;
        s.method = x.req.method;
        s.path = x.req.path;
        s.status = status;
        s.accepted = accepted;
        s.outcome = outcome;
        for (auto &[name, value] : fields) {
            // A password is checked, never kept or shown.
            if (name == "password")
                value = "(not kept)";
        }
        s.fields = std::move(fields);
        return state.Record(std::move(s));
    }

    static void ReplyJson(Exchange &x, int status, const std::string &json) {
        x.res.status = status;
        x.res.set_content(json, "application/json");
    }

    // A form that a page's script sent: its field errors answered 422 for the page to show
    // beside the fields, else the message the page shows.
    void ScriptAnswer(Exchange &x, const char *form, const FormFields &f,
                      demoscript::FieldErrors (*check)(const FormFields &),
                      const std::string &done) {
        const demoscript::FieldErrors errors = check(f);
        if (!errors.empty()) {
            Record(x, form, f, 422, errors.begin()->second, false);
            ReplyJson(x, 422, demoscript::ErrorsJson(errors));
            return;
        }
        Record(x, form, f, 200, done, true);
        ReplyJson(x, 200, demoscript::MessageJson(done));
    }

    // Checks a form with its check function; refused with 400 when it fails.
    bool Checked(Exchange &x, const char *form, const FormFields &f,
                 std::string (*check)(const FormFields &)) {
        // An empty string means that the form passed; otherwise the text is the reason shown to
        // the visitor. After false the response is complete and recorded, so the caller only has
        // to return.
        const std::string e = check(f);
        if (e.empty())
            return true;
        Answer(x, form, f, 400, e, false);
        return false;
    }

    void Routes() {
        OnGet("/", Route([](Impl &s, Exchange &x) {
                  Reply(x, 200, demopages::Front(s.state.Received(), s.state.User(x.sid)));
              }));
        OnGet("/register",
              Route([](Impl &, Exchange &x) { Reply(x, 200, demopages::Register()); }));
        OnPost("/register", Route([](Impl &s, Exchange &x) { s.PostRegister(x); }));
        OnGet("/login", Route([](Impl &, Exchange &x) { Reply(x, 200, demopages::Login()); }));
        OnPost("/login", Route([](Impl &s, Exchange &x) { s.PostLogin(x); }));
        OnGet("/logout", Route([](Impl &s, Exchange &x) {
                  s.state.Logout(x.sid);
                  x.res.set_redirect("/", 303);
              }));
        OnGet("/members", Route([](Impl &s, Exchange &x) {
                  const std::string user = s.state.User(x.sid);
                  if (user.empty())
                      x.res.set_redirect("/login", 303);
                  else
                      Reply(x, 200, demopages::Members(user));
              }));
        OnPost("/members/post", Route([](Impl &s, Exchange &x) { s.PostListing(x); }));
        OnGet(R"(/listings/(\d+))", Route([](Impl &s, Exchange &x) {
                  const long long seq = std::stoll(x.req.matches[1].str());
                  for (const DemoSubmission &r : s.state.Received())
                      if (r.seq == seq && r.form == "listing" && r.accepted) {
                          Reply(x, 200, demopages::Listing(r));
                          return;
                      }
                  Reply(x, 404, demopages::Message("No such listing", "It may be gone."));
              }));
        OnGet("/contact", Route([](Impl &, Exchange &x) { Reply(x, 200, demopages::Contact()); }));
        OnGet("/captcha.png", Route([](Impl &s, Exchange &x) {
                  const std::string text = s.state.NewImageText(x.sid);
                  x.res.set_header("Cache-Control", "no-store");
                  x.res.set_content(captcha::DrawPng(text), "image/png");
              }));
        OnPost("/contact", Route([](Impl &s, Exchange &x) { s.PostContact(x); }));
        OnGet("/search", Route([](Impl &, Exchange &x) { Reply(x, 200, demopages::Search()); }));
        OnGet("/search/results", Route([](Impl &s, Exchange &x) { s.GetSearch(x); }));
        OnGet("/two-forms",
              Route([](Impl &, Exchange &x) { Reply(x, 200, demopages::TwoForms()); }));
        OnPost("/newsletter", Route([](Impl &s, Exchange &x) {
                   const FormFields f = RequestFields(x.req);
                   if (s.Checked(x, "newsletter", f, demoforms::CheckNewsletter))
                       s.Answer(x, "newsletter", f, 200,
                                Value(f, "email") + " receives the newsletter.", true);
               }));
        OnPost("/feedback", Route([](Impl &s, Exchange &x) {
                   const FormFields f = RequestFields(x.req);
                   if (s.Checked(x, "feedback", f, demoforms::CheckFeedback))
                       s.Answer(x, "feedback", f, 200, "Thank you for your feedback.", true);
               }));
        OnGet("/offer", Route([](Impl &s, Exchange &x) {
                  Reply(x, 200, demopages::Offer(s.state.Token(x.sid)));
              }));
        OnPost("/offer", Route([](Impl &s, Exchange &x) { s.PostOffer(x); }));
        ScriptRoutes();
        if (options.testHook) {
            OnGet("/test/image-text", [this](const httplib::Request &, httplib::Response &res) {
                const std::string text = state.LastImageText();
                if (text.empty())
                    res.status = 404;
                else
                    res.set_content(text, "text/plain");
            });
        }
    }

    // The pages whose forms their scripts build and send.
    void ScriptRoutes() {
        OnGet("/ads/new", Route([](Impl &, Exchange &x) { Reply(x, 200, demoscript::AdPage()); }));
        OnGet("/wizard",
              Route([](Impl &, Exchange &x) { Reply(x, 200, demoscript::WizardPage()); }));
        OnGet("/quick-offer",
              Route([](Impl &, Exchange &x) { Reply(x, 200, demoscript::QuickOfferPage()); }));
        OnGet("/api/token", Route([](Impl &s, Exchange &x) {
                  x.res.set_header("Cache-Control", "no-store");
                  ReplyJson(x, 200, demoscript::TokenJson(s.state.Token(x.sid)));
              }));
        OnPost("/api/ads", Route([](Impl &s, Exchange &x) {
                   const FormFields f = demoscript::JsonFields(x.req.body);
                   // The token the page fetched comes back in a header, as many sites do it.
                   if (x.req.get_header_value("X-Ad-Token") != s.state.Token(x.sid)) {
                       s.Record(x, "ad", f, 403, "The ad's token did not match.", false);
                       ReplyJson(x, 403, demoscript::ErrorsJson({}));
                       return;
                   }
                   s.ScriptAnswer(x, "ad", f, demoscript::CheckAd,
                                  "Your ad \"" + Value(f, "title") + "\" is online.");
               }));
        OnPost("/api/wizard", Route([](Impl &s, Exchange &x) {
                   const FormFields f = demoscript::JsonFields(x.req.body);
                   s.ScriptAnswer(x, "wizard", f, demoscript::CheckWizard,
                                  "Thank you, " + Value(f, "name") + ". Your message was sent.");
               }));
        OnPost("/api/quick-offer", Route([](Impl &s, Exchange &x) {
                   const FormFields f = RequestFields(x.req);
                   s.ScriptAnswer(x, "quick-offer", f, demoscript::CheckQuickOffer,
                                  "Your offer for " + Value(f, "item") + " was received.");
               }));
    }

    void PostRegister(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        if (!Checked(x, "register", f, demoforms::CheckRegistration))
            return;
        const std::string user = Value(f, "username");
        // AlreadyMember still counts as accepted, so a client that registers again can go on to
        // log in, while NameTaken and Full are recorded as refused. There is no default case, so a
        // new result needs its own answer here.
        switch (state.Register(user, Value(f, "password"), Value(f, "email"))) {
            case DemoState::Registration::Added:
                Answer(x, "register", f, 200, "Welcome, " + user + ". You can log in now.", true);
                break;
            case DemoState::Registration::AlreadyMember:
                Answer(x, "register", f, 200, user + " is a member already. You can log in.", true);
                break;
            case DemoState::Registration::NameTaken:
                Answer(x, "register", f, 409, "The user name " + user + " is taken.", false);
                break;
            case DemoState::Registration::Full:
                Answer(x, "register", f, 503, "The site has no room for more members.", false);
                break;
        }
    }

    void PostLogin(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        if (!Checked(x, "login", f, demoforms::CheckLogin))
            return;
        const std::string user = Value(f, "username");
        // One message covers a wrong name and a wrong password alike.
        if (!state.CheckPassword(user, Value(f, "password"))) {
            Answer(x, "login", f, 403, "Wrong user name or password.", false);
            return;
        }
        // Storing the returned id lets Route send it as the new cookie; without that, the browser
        // would go on with the id it had.
        x.sid = state.Login(x.sid, user);
        // Answer records the login with status 303 and writes a page; the redirect after it adds
        // the Location that leads the browser to the members page. The status is given in both
        // calls and should stay the same.
        Answer(x, "login", f, 303, user + " logged in.", true);
        x.res.set_redirect("/members", 303);
    }

    void PostListing(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        if (state.User(x.sid).empty()) {
            Answer(x, "listing", f, 403, "Please log in first.", false);
            return;
        }
        if (!Checked(x, "listing", f, demoforms::CheckListing))
            return;
        // A listing waits for a moderator, as on many classified sites; the answer links to it.
        const std::string outcome = "Your listing \"" + Value(f, "title") +
                                    "\" is awaiting approval; it is online once a moderator "
                                    "has seen it.";
        const long long seq = Record(x, "listing", f, 200, outcome, true);
        Reply(x, 200, demopages::Listed(outcome, seq));
    }

    void PostContact(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        // Taken before the other checks: every submission uses up the image.
        const std::string drawn = state.TakeImageText(x.sid);
        if (!Checked(x, "contact", f, demoforms::CheckContact))
            return;
        // Empty when the session has no image waiting, for example when a form is sent a second
        // time without loading a new image. It has its own answer so that the visitor knows to
        // load one.
        if (drawn.empty())
            Answer(x, "contact", f, 403, "Please load the validation image first.", false);
        else if (!SameImageText(Value(f, "code"), drawn))
            Answer(x, "contact", f, 403, "The characters do not match the image.", false);
        else
            Answer(x, "contact", f, 200, "Your message was sent.", true);
    }

    void GetSearch(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        if (!Checked(x, "search", f, demoforms::CheckSearch))
            return;
        // Records the search and writes a short message page; the Reply after it swaps that page
        // for the results while the record stays.
        Answer(x, "search", f, 200, "Searched.", true);
        Reply(x, 200, demopages::SearchResults(Value(f, "q"), Value(f, "scope")));
    }

    void PostOffer(Exchange &x) {
        const FormFields f = RequestFields(x.req);
        // Like many web applications, a stale token gets an error page with status 200.
        if (Value(f, "token") != state.Token(x.sid)) {
            // The record says refused although the status is 200, so a client has to read the page
            // to learn that the offer failed.
            Answer(x, "offer", f, 200,
                   "Security token did not match. Please reload the form and try again.", false);
            return;
        }
        if (Checked(x, "offer", f, demoforms::CheckOffer))
            Answer(x, "offer", f, 200, "Your offer was sent.", true);
    }
};

DemoSite::DemoSite(DemoSiteOptions options) : impl_(std::make_unique<Impl>()) {
    // Must come before Routes, which reads testHook to decide whether to add the test path.
    impl_->options = options;
    if (options.knowsDemoMember)
        impl_->state.Register(DemoAccount::kUserName, DemoAccount::kPassword, DemoAccount::kEmail);
    impl_->Routes();
}

DemoSite::~DemoSite() {
    // The thread has to be joined before its object goes away: destroying a std::thread that is
    // still joinable ends the program.
    Stop();
}

void DemoSite::Start(int port) {
    // Assigning a new thread over one that is still joinable would end the program, so a second
    // start is refused before anything changes.
    if (impl_->thread.joinable())
        throw std::runtime_error("the demo site is running already");
    httplib::Server &server = impl_->server;
    // Short keep-alive, so that stopping never waits long on an idle client connection.
    server.set_keep_alive_timeout(1);
    server.set_read_timeout(impl_->options.readTimeout);
    // Works together with Screen, which lets a POST through only when its length is given.
    server.set_payload_max_length(kMaxBodyBytes);
    // httplib takes ownership of the pool and deletes it when listening ends.
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_pre_routing_handler(
        [impl = impl_.get()](const httplib::Request &req, httplib::Response &res) {
            return impl->Screen(req, res);
        });
    // Address reuse for a quick restart, but no port sharing: a second site on a port in
    // use must fail instead of splitting the requests with the first one.
    server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Port 0 lets the system pick a free port, and Port and Url then report the one chosen.
    if (port == 0) {
        impl_->port = server.bind_to_any_port("127.0.0.1");
    } else {
        impl_->port = server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    // Both ways of binding report failure as -1. No thread has been started at this point, so the
    // destructor has nothing to join.
    if (impl_->port <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) +
                                 " (is the port in use?)");
    // The port was bound on the caller's thread, so a port in use throws from Start; the new
    // thread only accepts and serves.
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // Waits until the server runs, so that Stop, called straight after Start, finds a running
    // server to end.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DemoSite::Stop() {
    // Does nothing when the site was never started or is stopped already, so the destructor may
    // call it after an explicit Stop. The join waits until the server has finished listening.
    if (impl_->thread.joinable()) {
        impl_->server.stop();
        impl_->thread.join();
    }
}

int DemoSite::Port() const {
    return impl_->port;
}

std::string DemoSite::Url(const std::string &path) const {
    // The path is appended as given and should begin with "/". The port is known only after Start
    // has succeeded.
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

std::vector<DemoSubmission> DemoSite::Received() const {
    return impl_->state.Received();
}

std::string DemoSite::LastImageText() const {
    return impl_->state.LastImageText();
}
