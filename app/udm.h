#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/httpclient.h"
#include "net/transferloop.h"
#include "store/connection.h"
#include "store/query.h"

class QWidget;

// Asks the user for the characters on a validation image: the owner window, the page that
// holds the form (fetched first so the site sets its cookies) and the image address.
// Returns the characters as typed, or nothing when the user cancelled.
// The client fetches in the website's session, so the image comes with the page's cookies.
using ImgValPrompt = std::function<std::optional<std::string>(
    QWidget *owner, HttpClient &client, const std::string &logUrl, const std::string &imgUrl)>;

// The data module: the services that every window shares, by name.
class Tdm {
  public:
    static constexpr const char *kDatabaseFile = "data.mdb";

    Tdm() : qryM(conn), qryN(conn), qryL(conn), http(net, std::string()) {}

    Connection conn;
    // qryM for a single statement or an outer loop, qryN for a loop nested in a qryM
    // loop, qryL for a look-up inside a qryN loop.
    Query qryM;
    Query qryN;
    Query qryL;
    // The network thread of every request; http waits on it for one answer at a time.
    TransferLoop net;
    HttpClient http;
    // Set by the application to show the image validation dialog; tests set their own.
    ImgValPrompt imgValPrompt;
};

// The session, and so the cookie store, of a website's requests.
inline std::string SiteSession(long long wid) {
    return "site:" + std::to_string(wid);
}

// The single data module instance.
extern std::unique_ptr<Tdm> dm;
