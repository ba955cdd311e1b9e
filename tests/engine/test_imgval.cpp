/*
 * Tests the dialog that shows a validation image and takes the characters typed from it. SetLogURL
 * fetches the login page and SetImgURL the picture, both through the shared client dm->http, and a
 * failure shows as a red note while the dialog stays usable. The picture tests work on a dialog
 * object directly, and Prompt() runs the modal ShowImgValDialog and operates it from a timer. A
 * local server hands out the pictures that a test has stored with Serve().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>

#include "app/udm.h"
#include "engine/uimgval.h"
#include "tests/support/dbfixture.h"
#include "tests/support/testserver.h"

// Readable failure messages for the Qt values the tests compare.
void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
// GoogleTest finds these functions through the namespace of the printed type. They must stay in
// the global one, next to Qt's classes, as the lookup would miss them in the unnamed namespace
// below.
void PrintTo(const QSize &s, std::ostream *os) {
    *os << s.width() << "x" << s.height();
}
void PrintTo(const QColor &c, std::ostream *os) {
    *os << c.name().toStdString();
}

namespace {

const QColor kRed(Qt::red);
// Compared with the dialog's note letter for letter, so the two texts must change together.
const char *const kImageNote = "Cann't open image, pls refresh.";

// A picture of the given size in one of Qt's writable formats.
std::string ImageBytes(const char *format, int w, int h, QColor color = Qt::blue) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Throwing here names the real cause when Qt has no writer for the format. Otherwise the test
    // would serve an empty picture and fail later for an unclear reason.
    if (!writer.write(image))
        throw std::runtime_error("cannot write the test picture");
    return bytes.toStdString();
}

// A 1x1 GIF with one red pixel (Qt reads GIF but cannot write it).
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);

// The server's handler reads the pictures while the test may be adding some, so both sides take
// the mutex around the map. The "failing" switch is atomic because the test flips it while the
// server is running.
class ImgValTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<form></form>", "text/html");
        });
        server.Get("/badpage",
                   [](const httplib::Request &, httplib::Response &res) { res.status = 500; });
        // Pictures are served with a content type that says nothing about their format.
        server.Get(R"(/img/(\w+))", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = images.find(req.matches[1]);
            // A name that was not stored gets the same status 500 as the switched failure, so a
            // test can ask for a "missing" picture without preparing anything.
            if (it == images.end() || failing) {
                res.status = 500;
                return;
            }
            res.set_content(it->second, "text/plain");
        });
        server.Start();
    }

    void Serve(const std::string &name, const std::string &bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        images[name] = bytes;
    }
    QColor NoteColor(TfrmImgVal &dlg) { return Note(dlg)->palette().color(QPalette::WindowText); }
    // Widgets are found by their object names. If the dialog renames one, findChild returns null
    // and the tests crash on it.
    static QLabel *Note(QWidget &dlg) { return dlg.findChild<QLabel *>("lblNote"); }
    static QLabel *Shown(QWidget &dlg) { return dlg.findChild<QLabel *>("imgValue"); }

    // Runs the installed prompt; drive() works the dialog while it is shown modally.
    std::optional<std::string> Prompt(const std::string &logUrl, const std::string &imgUrl,
                                      std::function<void(TfrmImgVal &)> drive) {
        bool driven = false;
        // ShowImgValDialog blocks until the dialog closes, so the work is queued beforehand and
        // runs once events are processed inside that call. The given function must end the dialog,
        // or the call does not return.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TfrmImgVal *>(QApplication::activeModalWidget());
            EXPECT_NE(dlg, nullptr);
            if (dlg) {
                drive(*dlg);
                driven = true;
            }
        });
        auto answer = ShowImgValDialog(nullptr, dm->http, logUrl, imgUrl);
        // Fails when the timer did not find the dialog, so the checks inside drive() cannot be
        // skipped silently.
        EXPECT_TRUE(driven);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return answer;
    }

    std::mutex mutex;
    std::map<std::string, std::string> images;
    std::atomic<bool> failing{false};
    TestServer server;
    TestDatabase db;  // after the server, so the client closes its connections first
};

// The address and the content type do not tell the format, so the dialog has to go by the data
// itself. One dialog serves the whole list and the order matters: the PPM case expects the 1x1
// picture that the GIF case before it left.
TEST_F(ImgValTest, FormatIsChosenByTheFirstBytes) {
    struct Case {
        const char *name;
        std::string bytes;
        QSize shown;  // the picture expected afterwards
    };
    const std::vector<Case> cases = {
        {"png", ImageBytes("PNG", 20, 10), {20, 10}},
        {"bmp", ImageBytes("BMP", 30, 11), {30, 11}},
        {"jpeg", ImageBytes("JPEG", 40, 12), {40, 12}},
        {"gif", kGif, {1, 1}},
        {"ppm", ImageBytes("PPM", 50, 13), {1, 1}},  // not one of the four: picture kept
        {"large", ImageBytes("PNG", 300, 100), {300, 100}},
    };
    TfrmImgVal dlg;
    const QSize area = Shown(dlg)->size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.name, c.bytes);
        dlg.SetImgURL(server.Url("/img/") + c.name);
        EXPECT_EQ(Shown(dlg)->pixmap().size(), c.shown);
        EXPECT_EQ(Shown(dlg)->size(), area);  // a larger picture is cut off, not scaled
        EXPECT_EQ(Note(dlg)->text(), "Enter chars on the image:");
        EXPECT_NE(NoteColor(dlg), kRed);
    }
    // The last picture is larger than the earlier ones and blue, so its first pixel shows that
    // real picture data was decoded, not just the right size.
    EXPECT_EQ(Shown(dlg)->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(server.Requests().back().Header("Content-Type"), "image/*");
}

// Goes through the ways a fetch can fail: a bad status, an unusable address, too little data, data
// that starts like a PNG but is none, and too much data. They share one note for the picture,
// while the page has its own.
TEST_F(ImgValTest, FailedFetchesShowRedNotes) {
    Serve("short", "\x89");
    Serve("broken", "\x89PNG not really");
    // A picture that would decode, padded past the 16 MB that an image may take.
    Serve("huge", ImageBytes("PNG", 8, 8) + std::string(HttpClient::kMaxImageBytes, '\0'));
    struct Case {
        const char *name;
        std::string logUrl, imgUrl;
        bool pageFails;
    };
    const std::vector<Case> cases = {
        {"page status 500", server.Url("/badpage"), "", true},
        {"image status 500", server.Url("/page"), server.Url("/img/missing"), false},
        {"empty image address", server.Url("/page"), "", false},
        {"not a web address", server.Url("/page"), "img.png", false},
        {"one byte", server.Url("/page"), server.Url("/img/short"), false},
        {"undecodable", server.Url("/page"), server.Url("/img/broken"), false},
        {"over 16 MB", server.Url("/page"), server.Url("/img/huge"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that a red note left by the case before cannot pass for a
        // new one.
        TfrmImgVal dlg;
        dlg.SetLogURL(c.logUrl);
        // With a good page the note is not red yet, so the red seen further down must come from
        // the picture.
        EXPECT_EQ(NoteColor(dlg) == kRed, c.pageFails);
        if (c.pageFails) {
            EXPECT_EQ(Note(dlg)->text(), "Cann't open login page, pls refresh.");
            continue;
        }
        EXPECT_EQ(server.Requests().back().Header("Content-Type"), "text/html");
        dlg.SetImgURL(c.imgUrl);
        EXPECT_EQ(NoteColor(dlg), kRed);
        EXPECT_EQ(Note(dlg)->text(), kImageNote);
        EXPECT_TRUE(Shown(dlg)->pixmap().isNull());
    }

    // Both fetches failed, and the dialog still takes the characters.
    const auto answer = Prompt(server.Url("/badpage"), server.Url("/img/missing"), [](auto &dlg) {
        // The page's failure was noted first and the picture's note has replaced it, because the
        // picture is fetched last.
        EXPECT_EQ(Note(dlg)->text(), kImageNote);
        // The word "template" is needed because the type of dlg is deduced in this lambda, and the
        // compiler could not otherwise tell that "<" opens a template argument.
        QTest::keyClicks(dlg.template findChild<QLineEdit *>("edtValue"), "k7");
        dlg.template findChild<QPushButton *>("btnOK")->click();
    });
    EXPECT_EQ(answer, "k7");
}

TEST_F(ImgValTest, RefreshAfterFailureFetchesBothAgain) {
    Serve("code", ImageBytes("PNG", 20, 10));
    // The switch acts on pictures alone, so at first the page loads and just the picture fails.
    failing = true;
    TfrmImgVal dlg;
    dlg.SetLogURL(server.Url("/page"));
    dlg.SetImgURL(server.Url("/img/code"));
    EXPECT_EQ(NoteColor(dlg), kRed);
    failing = false;
    server.ClearRequests();

    // While the fetches wait, a second "Refresh" cannot start.
    auto *refresh = dlg.findChild<QPushButton *>("btnRefresh");
    bool enabledWhileWaiting = false;
    int pumps = 0;
    // The pump runs while the client waits for an answer, which is the moment when a user could
    // press the button again. It collects whether the button was enabled at one of these moments.
    dm->http.SetEventPump([&] {
        ++pumps;
        enabledWhileWaiting |= refresh->isEnabled();
    });
    refresh->click();
    // Removed at once, because the pump refers to variables of this test.
    dm->http.SetEventPump(nullptr);
    // Without a single pump call the next check would hold without having looked at the button.
    EXPECT_GT(pumps, 0);
    EXPECT_FALSE(enabledWhileWaiting);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_NE(NoteColor(dlg), kRed);
    EXPECT_EQ(Note(dlg)->text(), kImageNote);  // the text stays, only the colour changes
    EXPECT_EQ(Shown(dlg)->pixmap().size(), QSize(20, 10));
    const auto requests = server.Requests();
    // The page is fetched again before the picture, in the same order as on opening.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/page");
    EXPECT_EQ(requests[1].target, "/img/code");
}

// Blanks alone are refused and the dialog stays open. Accepted text is returned untrimmed, and
// leaving by Cancel or by closing the window gives no value at all, even after typing.
TEST_F(ImgValTest, OkNeedsCharactersAndCancelIsACancel) {
    Serve("code", ImageBytes("PNG", 20, 10));
    struct Case {
        const char *name;
        std::function<void(TfrmImgVal &)> drive;
        std::optional<std::string> answer;
    };
    auto edit = [](TfrmImgVal &dlg) { return dlg.findChild<QLineEdit *>("edtValue"); };
    auto button = [](TfrmImgVal &dlg, const char *name) {
        return dlg.findChild<QPushButton *>(name);
    };
    const std::vector<Case> cases = {
        {"only spaces, then characters with spaces around",
         [&](TfrmImgVal &dlg) {
             QTest::keyClicks(edit(dlg), "   ");
             button(dlg, "btnOK")->click();
             EXPECT_TRUE(dlg.isVisible());
             EXPECT_EQ(Note(dlg)->text(), "Please key the chars on the image in.");
             // The refused blanks are still in the field, so the answer is the three typed first
             // plus "a b ", that is "   a b ".
             QTest::keyClicks(edit(dlg), "a b ");
             QTest::keyClick(edit(dlg), Qt::Key_Return);  // OK is the default button
         },
         "   a b "},
        {"cancel after typing",
         [&](TfrmImgVal &dlg) {
             QTest::keyClicks(edit(dlg), "abc");
             button(dlg, "btnCancel")->click();
         },
         std::nullopt},
        {"closed after typing",
         [&](TfrmImgVal &dlg) {
             QTest::keyClicks(edit(dlg), "abc");
             // Closing the window is a way out of its own, without a button, and has to count as a
             // cancel too.
             dlg.close();
         },
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Prompt(server.Url("/page"), server.Url("/img/code"), c.drive), c.answer);
    }
}

}  // namespace
