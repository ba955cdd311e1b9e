#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "demo/submission.h"

// Everything the demo site remembers while it runs: sessions, members and what it
// received. Every method may be called from any server thread.
class DemoState {
  public:
    // Bounds that keep a site left running, or flooded, within a few megabytes. Sessions
    // that never logged in and logged-in ones are bounded apart, so that a flood of requests
    // without a cookie never ends a login.
    static constexpr std::size_t kMaxSessions = 2000;
    static constexpr std::size_t kMaxLoggedIn = 500;
    static constexpr std::size_t kMaxMembers = 1000;
    static constexpr std::size_t kMaxRecords = 500;
    static constexpr std::size_t kMaxRecordBytes = 4 << 20;

    // The id of the session named by sid, or of a new one when sid names none.
    std::string Session(const std::string &sid);
    // The member logged in on the session, or empty.
    std::string User(const std::string &sid);
    // Logs user in: a new session id replaces sid (the old one ends). Returns the new id.
    std::string Login(const std::string &sid, const std::string &user);
    void Logout(const std::string &sid);
    // The session's per-session form token.
    std::string Token(const std::string &sid);

    // Draws new image characters for the session; they replace any earlier ones.
    std::string NewImageText(const std::string &sid);
    // The session's image characters, which can be checked only once: they are gone
    // afterwards. Empty when the session has loaded no image since.
    std::string TakeImageText(const std::string &sid);
    // The characters of the image drawn last, for any session (tests only).
    std::string LastImageText();

    // Full once kMaxMembers are registered.
    enum class Registration { Added, AlreadyMember, NameTaken, Full };
    Registration Register(const std::string &user, const std::string &password,
                          const std::string &email);
    bool CheckPassword(const std::string &user, const std::string &password);

    // Keeps a submission (numbering and timing it); the oldest go beyond kMaxRecords or
    // kMaxRecordBytes of names, values and outcomes. Returns its number.
    long long Record(DemoSubmission submission);
    // Newest first.
    std::vector<DemoSubmission> Received();

  private:
    struct SessionData {
        std::string user;
        std::string imageText;
        std::string token;
        std::uint64_t lastUse = 0;
    };
    struct Member {
        std::string salt;
        std::string digest;  // of salt and password: no password is kept
        std::string email;
    };

    SessionData &Get(const std::string &sid);  // with mutex_ held
    std::string NewSession();                  // with mutex_ held
    // Ends the least recently used sessions of one kind (logged in or not) until there is
    // room for one more of that kind; with mutex_ held.
    void MakeRoom(bool loggedIn);
    static std::size_t Size(const DemoSubmission &s);

    std::mutex mutex_;
    std::map<std::string, SessionData> sessions_;
    std::map<std::string, Member> members_;
    std::vector<DemoSubmission> records_;  // oldest first
    std::size_t recordBytes_ = 0;
    std::string lastImageText_;
    std::uint64_t clock_ = 0;
    long long seq_ = 0;
};

// A random text of hexadecimal digits, from the system's random source.
std::string RandomHex(int bytes);
