#include "demo/demostate.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QTime>
#include <algorithm>
#include <random>

#include "demo/captcha.h"

// Each byte becomes two digits, high half first, so 16 bytes give 32 characters and a byte of 0x3C
// gives "3c".
std::string RandomHex(int bytes) {
    static const char *const kHex = "0123456789abcdef";
    std::random_device rd;
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const unsigned v = rd() & 0xFF;
        out += kHex[v >> 4];
        out += kHex[v & 0xF];
    }
    return out;
}

namespace {

// Every member has a salt of their own, so equal passwords give different digests. Register and
// CheckPassword both rely on this order, salt first; changing it would make the stored digests
// useless.
std::string Digest(const std::string &salt, const std::string &password) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromStdString(salt));
    hash.addData(QByteArray::fromStdString(password));
    return hash.result().toHex().toStdString();
}

}  // namespace

// Creates the session when sid is not in the map, without checking any limit; NewSession and Login
// therefore call MakeRoom first. The token is drawn once and then stays the same for the life of
// the session.
DemoState::SessionData &DemoState::Get(const std::string &sid) {
    SessionData &s = sessions_[sid];
    if (s.token.empty())
        s.token = RandomHex(16);
    s.lastUse = ++clock_;
    return s;
}

void DemoState::MakeRoom(bool loggedIn) {
    const std::size_t limit = loggedIn ? kMaxLoggedIn : kMaxSessions;
    // True for entries of the wanted kind: with loggedIn set, an empty user gives true != true, so
    // anonymous sessions are passed over.
    auto ofKind = [loggedIn](const auto &entry) { return entry.second.user.empty() != loggedIn; };
    std::size_t count = std::count_if(sessions_.begin(), sessions_.end(), ofKind);
    // Stops one below the limit, which leaves the place for the session about to be added. With
    // 2000 anonymous sessions exactly one goes. The limits are above zero, so a session of the
    // kind exists on each pass and oldest is valid at the erase.
    for (; count >= limit; --count) {
        auto oldest = sessions_.end();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (ofKind(*it) &&
                (oldest == sessions_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        sessions_.erase(oldest);
    }
}

std::string DemoState::NewSession() {
    // A site left running must not grow without end: the least recently used go.
    MakeRoom(false);
    std::string sid = RandomHex(16);
    Get(sid);
    return sid;
}

std::string DemoState::Session(const std::string &sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sid.empty() && sessions_.count(sid)) {
        Get(sid);
        return sid;
    }
    return NewSession();
}

// Only looks the session up: an unknown id creates nothing, and the session's last use is left
// alone.
std::string DemoState::User(const std::string &sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(sid);
    return it == sessions_.end() ? std::string() : it->second.user;
}

std::string DemoState::Login(const std::string &sid, const std::string &user) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new id at login, so that an id handed out before cannot ride on the login.
    sessions_.erase(sid);
    // Comes after the erase, so that a session already logged in frees its own place before others
    // are ended.
    MakeRoom(true);
    const std::string fresh = RandomHex(16);
    Get(fresh).user = user;
    return fresh;
}

// The session itself stays, with its id and token, and from here on counts as an anonymous one.
void DemoState::Logout(const std::string &sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(sid);
    if (it != sessions_.end())
        it->second.user.clear();
}

std::string DemoState::Token(const std::string &sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Get(sid).token;
}

std::string DemoState::NewImageText(const std::string &sid) {
    const std::string text = captcha::RandomText();
    std::lock_guard<std::mutex> lock(mutex_);
    Get(sid).imageText = text;
    lastImageText_ = text;
    return text;
}

std::string DemoState::TakeImageText(const std::string &sid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(sid);
    if (it == sessions_.end())
        return {};
    std::string text;
    // The swap leaves the stored text empty, so a wrong answer uses up the image just as a right
    // one does. An unknown session and one without an image both give an empty text.
    text.swap(it->second.imageText);
    return text;
}

std::string DemoState::LastImageText() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastImageText_;
}

DemoState::Registration DemoState::Register(const std::string &user, const std::string &password,
                                            const std::string &email) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = members_.find(user);
    if (it != members_.end()) {
        // Registering again with the same details is answered like a welcome back, so that
        // a member whose registration state was reset can register again.
        const Member &m = it->second;
        return Digest(m.salt, password) == m.digest && m.email == email
                   ? Registration::AlreadyMember
                   : Registration::NameTaken;
    }
    // Checked only after the name lookup, so that a known member still gets a proper answer when
    // the table is full.
    if (members_.size() >= kMaxMembers)
        return Registration::Full;
    Member m;
    m.salt = RandomHex(16);
    m.digest = Digest(m.salt, password);
    m.email = email;
    members_.emplace(user, std::move(m));
    return Registration::Added;
}

bool DemoState::CheckPassword(const std::string &user, const std::string &password) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = members_.find(user);
    return it != members_.end() && Digest(it->second.salt, password) == it->second.digest;
}

// Must depend only on parts that stay unchanged once recorded, since Record adds this number on
// arrival and subtracts it again on removal.
std::size_t DemoState::Size(const DemoSubmission &s) {
    std::size_t n = s.outcome.size() + s.path.size();
    for (const auto &[name, value] : s.fields)
        n += name.size() + value.size();
    return n;
}

long long DemoState::Record(DemoSubmission submission) {
    const std::string time = QTime::currentTime().toString("HH:mm:ss").toStdString();
    std::lock_guard<std::mutex> lock(mutex_);
    const long long seq = submission.seq = ++seq_;
    submission.time = time;
    recordBytes_ += Size(submission);
    records_.push_back(std::move(submission));
    std::size_t drop = 0;
    while (drop + 1 < records_.size() &&
           (records_.size() - drop > kMaxRecords || recordBytes_ > kMaxRecordBytes))
        recordBytes_ -= Size(records_[drop++]);
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    return seq;
}

std::vector<DemoSubmission> DemoState::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {records_.rbegin(), records_.rend()};
}
