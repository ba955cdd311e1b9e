// Forms learned from a page and sent as a browser sends them at their defaults: the page
// comes from a local server, its first form is read, its entries are built and encoded,
// and the request the server receives is compared byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/upublic.h"
#include "engine/entrylist.h"
#include "engine/formencode.h"
#include "extract/formscan.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testserver.h"

namespace {

// Each test hands a page to LearnAndSend, which fetches it over HTTP, scans it, sends its first
// form back to the same server and returns the recorded request as text. The requests really
// travel through a client and a server, so what is compared is what arrived and not what the
// encoder returned. Routes are set in SetUp before the server starts.
class BrowserForms : public ::testing::Test {
  protected:
    void SetUp() override {
        // The Location needs the server's own address, so it is put together when the request
        // comes in and not while the routes are being set.
        server.Get("/old", [this](const httplib::Request &, httplib::Response &res) {
            res.status = 302;
            res.set_header("Location", server.Url("/dir/new/page.html"));
        });
        // The same page answers for every path under /dir/, so a row can choose the address its
        // relative actions are resolved against. This route must come before the catch-all below,
        // which matches these paths too.
        server.Get(R"(/dir/.*)", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            res.set_content(page_, contentType_.c_str());
        });
        // Forms may be sent to any address without a route of their own. The answer is not looked
        // at; only the recorded request counts.
        const auto ok = [](const httplib::Request &, httplib::Response &res) {
            res.set_content("ok", "text/plain");
        };
        server.Get(R"(/.*)", ok);
        server.Post(R"(/.*)", ok);
        server.Start();
    }

    // Serves page at /dir/..., reads it from path (following a redirect), learns its first
    // form, and sends it; the request the server got, as "METHOD target", then the content
    // type and the body (a multipart body as its parts) on lines of their own.
    std::string LearnAndSend(const std::string &page, const std::string &contentType,
                             const std::string &path, const std::string &upload = {}) {
        {
            // The lock is held in a block of its own and let go before the fetch below. Held any
            // longer, the /dir/ handler would wait for it while this thread waits for the
            // handler's answer.
            std::lock_guard lock(mutex_);
            page_ = page;
            contentType_ = contentType;
        }
        httplib::Client client("127.0.0.1", server.Port());
        client.set_follow_location(true);
        const auto res = client.Get(path.c_str());
        // Each early return gives a short text that does not begin with GET or POST, so it cannot
        // equal a wanted request, and the failed row prints at which step it stopped.
        if (!res || res->status != 200)
            return "page not fetched";
        // After a redirect the form's address must be resolved against the page that was reached,
        // not the one asked for. With path "/old" the location is /dir/new/page.html, so the
        // action "rel" becomes /dir/new/rel; resolved against /old it would be /rel. Without a
        // redirect the location is empty and the requested path is used.
        const std::string finalUrl = res->location.empty() ? server.Url(path) : res->location;
        const PageScan scan = ScanPage(res->body, finalUrl, res->get_header_value("Content-Type"));
        if (scan.forms.empty())
            return "no form";
        const PageForm &form = scan.forms.front();
        std::vector<StoredElement> stored;
        // A file control gets the caller's path instead of anything from the page, since a page
        // cannot choose a file. Without an upload argument the path is empty, which is the case of
        // a file field left unfilled. The other kinds keep the value the scan found.
        for (const FormElement &e : form.elements)
            stored.push_back({e.name, GetBits(e.flg, 1, 5) == KindFile ? upload : e.value, e.flg});
        std::vector<FormEntry> entries = BuildEntryList(stored);
        for (FormEntry &e : entries) {
            // The file's bytes are read before encoding, and a failure returns at once, ahead of
            // the code that sends. The caller gets the reader's own message as the result.
            std::string error;
            if (e.isFile && !ReadUploadFile(e, &error))
                return error;
        }
        // Where the program stores the form to be sent.
        const std::string target = TargetOf(form).action;
        // The target is an absolute address, while the client below wants only path and query.
        // Checking the prefix first proves the form stays on this server and makes it valid to cut
        // the prefix off by its length.
        const std::string prefix = server.Url("");
        if (target.compare(0, prefix.size(), prefix) != 0)
            return "sent elsewhere: " + target;
        // Fetching the page was itself recorded, twice when it was redirected. Those requests are
        // dropped here so that the form's request is the only one left to count.
        server.ClearRequests();
        httplib::Client send("127.0.0.1", server.Port());
        send.set_url_encode(false);  // the address goes out as it was made
        // The choice rests on the scanned form alone, so a pressed button's formmethod must
        // already be reflected in met, as the formaction row requires. A method of "dialog" has to
        // arrive here as 1 too.
        if (form.met == 1) {
            // The encoded entries take the place of a query already in the target: the page at
            // /dir/page.html?x=1 with the entry a = "1 2" gives /dir/page.html?a=1+2.
            const std::string address =
                GetActionAddress(target, EncodeFormQuery(entries, form.charset));
            send.Get(address.substr(prefix.size()).c_str());
        } else {
            // The fixed boundary "----B" makes the Content-Type line predictable, so multipart
            // rows can write it out in full.
            const EncodedBody body =
                EncodeFormBody(entries, EnctypeOf(form.enctype), form.charset, "----B");
            send.Post(target.substr(prefix.size()).c_str(), body.body, body.contentType.c_str());
        }
        const auto requests = server.Requests();
        // Exactly one request is accepted, so a form sent twice fails the row just as one that
        // never arrived.
        if (requests.size() != 1)
            return "no request";
        const RecordedRequest &r = requests.front();
        std::string got = r.method + " " + r.target;
        // A GET carries its entries in the target, so the first line is the whole result.
        if (r.method == "GET")
            return got;
        // A multipart request shows an empty body here and its content in the parts; for the other
        // encodings the body holds everything and the loop adds nothing. One format therefore
        // serves all three.
        got += "\n" + r.Header("Content-Type") + "\n" + r.body;
        for (const RecordedPart &p : r.parts)
            got += "[" + p.name + "|" + p.filename + "|" + p.contentType + "|" + p.content + "]";
        return got;
    }

    // Builds the wanted text in the same layout LearnAndSend returns, so the two must change
    // together. It fits URL-encoded bodies only; the multipart and text/plain rows spell out their
    // text.
    static std::string Post(const std::string &target, const std::string &body) {
        return "POST " + target + "\napplication/x-www-form-urlencoded\n" + body;
    }

    TestServer server;
    // Guards page_ and contentType_, which the test writes and the /dir/ handler reads while the
    // server is answering.
    std::mutex mutex_;
    std::string page_, contentType_;
};

// One row per rule of reading and sending a form, each with the request that must arrive.
TEST_F(BrowserForms, AFormAtItsDefaultsArrivesAsABrowserSendsIt) {
    // Needed by the "//host/path" row, which has to name this server's host and port to stay on
    // it.
    const std::string port = std::to_string(server.Port());
    // The last two fields have defaults, so a row names them only when its rule depends on them.
    // The default path carries "?x=1" on purpose: it shows whether the page's query is kept, as
    // with an empty action, or replaced, as with "?q=2".
    struct Row {
        const char *rule;
        std::string page;
        std::string want;
        std::string contentType = "text/html";
        std::string path = "/dir/page.html?x=1";
    };
    // Non-ASCII input is written as raw bytes, so the charset in force decides its meaning. In the
    // accept-charset row "nonsense" is passed over and latin1 is treated as windows-1252: the euro
    // sign becomes byte 80, sent as %80, while U+263A has no byte there, turns into "&#9786;" and
    // is sent as %26%239786%3B. In the <meta> row the same letter is %C3%A9 in the path, which is
    // always UTF-8, but %E9 in the query, which follows the page's charset.
    const std::vector<Row> rows = {
        {"an empty action is the page itself",
         R"(<form method="post" action=""><input name="a" value="1"></form>)",
         Post("/dir/page.html?x=1", "a=1")},
        {"no action, no method: GET to the page, its query replaced",
         R"(<form><input name=a value="1 2"></form>)", "GET /dir/page.html?a=1+2"},
        {"action \"#\" is the page without its fragment",
         R"(<form method=post action="#top"><input name=a value=1></form>)",
         Post("/dir/page.html?x=1", "a=1")},
        {"action \"?q\" replaces the page's query",
         R"(<form method=post action="?q=2"><input name=a value=1></form>)",
         Post("/dir/page.html?q=2", "a=1")},
        {"action \"//host/path\"",
         "<form method=post action=\"//127.0.0.1:" + port + "/other/p\"><input name=a></form>",
         Post("/other/p", "a=")},
        {"action \"../path\" and dot segments",
         R"(<form method=post action="../up/./x/../p.cgi?a=b"><input name=a value=1></form>)",
         Post("/up/p.cgi?a=b", "a=1")},
        {"an action holding http:// in its query, with a space",
         R"(<form method=post action="/go?to=http://x.test/a b"><input name=a value=1></form>)",
         Post("/go?to=http://x.test/a%20b", "a=1")},
        {"a base href",
         R"(<head><base href="/sub/x/"></head><form method=post action=s><input name=a></form>)",
         Post("/sub/x/s", "a=")},
        {"a page reached by a redirect",
         R"(<form method=post action="rel"><input name=a value=1></form>)",
         Post("/dir/new/rel", "a=1"), "text/html", "/old"},
        {"method in any letter case",
         R"(<form METHOD="PoSt" action=/m><input name=a value=1></form>)", Post("/m", "a=1")},
        {"method dialog sends by GET",
         R"(<form method=dialog action=/m?old=1><input name=a value=1></form>)", "GET /m?a=1"},
        {"quotes of both kinds, none, capitals and white space in tags",
         "<FORM\n\tACTION = '/q' method= post ><INPUT\nNAME=a VALUE=x\ty>"
         "<input name='b' value=\"c d\"/></FORM>",
         Post("/q", "a=x&b=c+d")},
        {"no form inside comments, scripts, styles, templates or noscript",
         "<!-- <form action=/c1 method=post><input name=c></form> -->"
         "<script>document.write('<form action=/c2>');</script>"
         "<style>/* <form action=/c3> */</style><noscript><form action=/c5></form></noscript>"
         "<template><form action=/c4><input name=t></form></template>"
         "<form method=post action=/real><input name=a value=1></form>",
         Post("/real", "a=1")},
        {"controls joined by form=\"id\", before and after the form",
         "<input name=early value=1 form=f><form id=f method=post action=/j>"
         "<input name=in value=2></form><input name=late value=3 form=f>"
         "<input name=none value=4 form=nope>",
         Post("/j", "early=1&in=2&late=3")},
        {"an unclosed form takes what follows; a form inside it is ignored",
         "<form method=post action=/a><input name=x value=1><form action=/b>"
         "<input name=y value=2></form><input name=z value=3>",
         Post("/a", "x=1&y=2")},
        {"a radio group sends its checked option, where that option stands",
         "<form method=post action=/r><input type=radio name=rate value=1>"
         "<input name=t value=x><input type=radio name=rate value=2 checked>"
         "<input type=radio name=rate value=3><input type=radio name=none value=n></form>",
         Post("/r", "t=x&rate=2")},
        {"check boxes send only when checked, \"on\" without a value",
         "<form method=post action=/c><input type=checkbox name=a checked>"
         "<input type=checkbox name=b value=v><input type=checkbox name=c value=yes checked>",
         Post("/c", "a=on&c=yes")},
        {"selects: the first enabled option, the selected one, each of a multiple, none",
         "<form method=post action=/s><select name=first><option disabled>z<option>a"
         "<option>b</select><select name=chosen><option>a<option selected value=B>b</select>"
         "<select name=multi multiple><option selected>m1<option>m2<option selected>m3</select>"
         "<select name=nomulti multiple><option>n</select>"
         "<select name=placeholder><option disabled selected value=\"\">Pick<option>p</select>"
         "<select name=list size=3><option>l</select>"
         "<select name=text><option>  Fish &amp;\n Chips </option></select></form>",
         Post("/s", "first=a&chosen=B&multi=m1&multi=m3&text=Fish+%26+Chips")},
        {"a textarea's default text: first line break dropped, line breaks sent as CR LF",
         "<form method=post action=/t><textarea name=t>\r\nline1\r\nline2\rline3 &lt;b&gt;"
         "</textarea></form>",
         Post("/t", "t=line1%0D%0Aline2%0D%0Aline3+%3Cb%3E")},
        {"disabled controls and disabled fieldsets, but the first legend",
         "<form method=post action=/d><input name=d value=0 disabled>"
         "<fieldset disabled><legend><input name=l value=1></legend><input name=f value=2>"
         "</fieldset><input name=ok value=3></form>",
         Post("/d", "l=1&ok=3")},
        {"controls without a name send nothing",
         "<form method=post action=/n><input value=1><input name=\"\" value=2>"
         "<select><option>x</select><textarea>t</textarea><input name=a value=3></form>",
         Post("/n", "a=3")},
        {"the first submit button is pressed: a nameless one sends nothing",
         "<form method=post action=/b><input type=submit value=Go>"
         "<input type=submit name=s2 value=Two><button name=b value=bv>B</button>"
         "<input name=a value=1></form>",
         Post("/b", "a=1")},
        {"a button without a type is a submit button; plain buttons send nothing",
         "<form method=post action=/b><button type=button name=no value=1>x</button>"
         "<button name=go value=yes>Go</button><input type=submit name=s value=S></form>",
         Post("/b", "go=yes")},
        {"an image button sends its coordinates",
         "<form method=post action=/i><input type=image name=pic src=x.png>"
         "<input type=submit name=s value=S></form>",
         Post("/i", "pic.x=0&pic.y=0")},
        {"a submit button without a value sends its label",
         "<form method=post action=/l><input type=submit name=s></form>", Post("/l", "s=Submit")},
        {"the pressed button's formaction and formmethod",
         "<form action=/f><button formaction=/other formmethod=POST name=b value=1>B</button>"
         "</form>",
         Post("/other", "b=1")},
        {"multipart/form-data, with the empty file part of no chosen file",
         "<form method=post enctype=\"Multipart/Form-Data\" action=/mp>"
         "<input name=a value=\"x y\"><input type=file name=f></form>",
         "POST /mp\nmultipart/form-data; boundary=----B\n[a|||x y]"
         "[f||application/octet-stream|]"},
        {"text/plain",
         "<form method=post enctype=text/plain action=/tp><input name=a value=\"1 2\">"
         "<textarea name=t>x\ny</textarea></form>",
         "POST /tp\ntext/plain\na=1 2\r\nt=x\r\ny\r\n"},
        {"a windows-1252 page: values in its encoding, the rest as &#N;",
         "<form method=post action=/w><input name=\"n\xE9\" value=\"caf\xE9 \x80 &#257;\">"
         "<input type=hidden name=_charset_></form>",
         Post("/w", "n%E9=caf%E9+%80+%26%23257%3B&_charset_=windows-1252"),
         "text/html; charset=windows-1252"},
        {"a <meta> charset in the page",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
         "<form method=post action=\"/m\xE9?q=\xE9\"><input name=a value=\"\xE9\"></form>",
         Post("/m%C3%A9?q=%E9", "a=%E9")},
        {"accept-charset over the page's UTF-8",
         "<form method=post action=/ac accept-charset=\"nonsense latin1\">"
         "<input name=a value=\"\xC3\xA9\xE2\x82\xAC\xE2\x98\xBA\"></form>",
         Post("/ac", "a=%E9%80%26%239786%3B")},
        {"character references in values",
         "<form method=post action=/r><input name=a value=\"a&amp;b&copy;&notanentity;&#x263A\">"
         "</form>",
         Post("/r", "a=a%26b%C2%A9%26notanentity%3B%E2%98%BA")},
        {"input values as their types keep them",
         "<form method=post action=/v><input type=hidden name=h value=\"a&#10;b\">"
         "<input name=t value=\"a&#10;b\"><input type=number name=n value=abc>"
         "<input type=range name=r><input type=color name=c>"
         "<input type=email name=e value=\" x@y.test \"></form>",
         Post("/v", "h=a%0D%0Ab&t=ab&n=&r=50&c=%23000000&e=x%40y.test")},
    };
    // The rows share one server but stay independent, because every call replaces the page and
    // clears the record. EXPECT_EQ lets the remaining rows run after a failure, and the rule names
    // the one that broke.
    for (const Row &row : rows)
        EXPECT_EQ(LearnAndSend(row.page, row.contentType, row.path), row.want) << row.rule;
}

// A file chosen for a file field is uploaded as a browser uploads it: its bytes unchanged,
// its base name and a type by its extension; a missing file fails before anything is sent.
TEST_F(BrowserForms, AFileIsUploadedWithItsNameAndType) {
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    bytes += "\r\n--\r\n";  // what a part's end looks like, nearly
    const std::string path = (folder.Path() / "photo 1.JPG").string();
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string page =
        "<form method=post enctype=multipart/form-data action=/up>"
        "<input name=title value=Bike><input type=file name=photo></form>";

    const std::string got = LearnAndSend(page, "text/html", "/dir/page.html", path);
    EXPECT_EQ(got, "POST /up\nmultipart/form-data; boundary=----B\n[photo|photo 1.JPG|image/jpeg|" +
                       bytes + "][title|||Bike]");

    server.ClearRequests();
    // What can not be uploaded fails the website before anything is sent. The reason names
    // a path by its file name only, and a value that is no path (a password bound to the
    // field by mistake) not at all.
    const struct {
        std::string value, reason;
    } refused[] = {
        {(folder.Path() / "gone.png").string(),
         "the file to upload gone.png could not be read: it does not exist"},
        {"hunter2", "the file to upload could not be read: it does not exist"},
        {"/dev/zero", "the file to upload zero could not be read: it is not a regular file"},
        {folder.Path().string() + "/", "the file to upload could not be read: it is a folder"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(LearnAndSend(page, "text/html", "/dir/page.html", c.value), c.reason);
    for (const RecordedRequest &r : server.Requests())
        EXPECT_EQ(r.method, "GET");
}

}  // namespace
