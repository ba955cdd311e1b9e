// Times the page scanner (every form of a page with its fields) on a generated page of
// realistic forms and on a hostile page, each at 10 MB and at 1 MB, then the live values of
// a page of 40,000 unclosed forms where no form is sent to the address asked for (so every
// form is looked at). Prints the 10 MB times, the live-value time, then the worse of the
// two 10 MB / 1 MB time ratios: a scanner that is linear in the page size gives about 10.
// The pages' contents and the 1 MB times go to stderr.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/livevalues.h"
#include "extract/formscan.h"

namespace {

constexpr std::size_t kMB = 1024 * 1024;

// About 5 KB per form: 20 labelled inputs of several kinds, a select of 10 options, a
// textarea, radio buttons, a submit button, and the page text around them.
std::string RealisticPage(std::size_t size) {
    const char *const types[] = {"text", "hidden", "email", "password", "checkbox"};
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Forms</title>"
        "<script>var x = '<form>';</script></head><body>\n";
    for (int f = 0; page.size() < size; ++f) {
        const std::string id = std::to_string(f);
        page += "<div class=\"box\"><h2>Section " + id + "</h2>\n<p>";
        for (int k = 0; k < 25; ++k)
            page += "Please fill in every field of this form &amp; check the values. ";
        page += "</p>\n<form method=\"post\" action=\"/submit/" + id +
                ".php?step=1&amp;x=2\" class=\"f\" id=\"form" + id + "\">\n";
        for (int k = 0; k < 20; ++k) {
            const std::string n = std::to_string(k);
            page += "  <label for=\"f" + id + "_" + n + "\">Field " + n +
                    "</label>\n  <input type=\"" + types[k % 5] + "\" id=\"f" + id + "_" + n +
                    "\" name=\"field_" + n + "\" value=\"value " + n +
                    "\" maxlength=\"100\" class=\"input\" placeholder=\"Field\"/>\n";
        }
        page += "  <select name=\"country\" id=\"c" + id + "\">\n";
        for (int k = 0; k < 10; ++k)
            page += "    <option value=\"c" + std::to_string(k) + "\"" +
                    (k == 3 ? " selected" : "") + ">Country &amp; region " + std::to_string(k) +
                    "</option>\n";
        page +=
            "  </select>\n  <textarea name=\"notes\" rows=\"4\" cols=\"40\">Notes</textarea>\n"
            "  <label><input type=\"radio\" name=\"r\" value=\"1\" checked> One</label>\n"
            "  <label><input type=\"radio\" name=\"r\" value=\"2\"> Two</label>\n"
            "  <input type=\"submit\" name=\"go\" value=\"Send\">\n</form></div>\n";
    }
    return page + "</body></html>\n";
}

// Repeats unit until part is n bytes long.
std::string Fill(const std::string &unit, std::size_t n) {
    std::string part;
    part.reserve(n + unit.size());
    while (part.size() < n)
        part += unit;
    return part;
}

// Enormous tags of attributes, unclosed forms, labels, selects and options by the
// thousand, a script full of markers, and a quote that never closes at the end.
std::string HostilePage(std::size_t size) {
    std::string page =
        "<form " + Fill("method action x= \n", size / 10) + " method=post action=/a>\n";
    page += "<input " + Fill("name value type x= \t", size / 10) + ">\n";
    page +=
        Fill("<label><form action=/u><input name=a value=\"b\"><select name=s><option>", size / 5);
    page += "<script>" + Fill("<!--<script></script>--><form ", size / 10) + "</script>\n";
    page += Fill("<fieldset disabled><legend><div><span><td>&amp;&notin;&#x41;", size / 5);
    page += Fill("<textarea name=t>&lt;x", size / 10);
    page +=
        "</textarea><input name=\"" + Fill("abc def ", size > page.size() ? size - page.size() : 0);
    return page;
}

// A page of n forms, none of them closed, each with a hidden token.
std::string UnclosedForms(int n) {
    std::string page = "<html><body>\n";
    for (int i = 0; i < n; ++i)
        page += "<form method=post action=\"/f" + std::to_string(i) +
                "\"><input type=hidden name=\"t" + std::to_string(i % 7) + "\" value=\"v" +
                std::to_string(i) + "\">\n";
    return page;
}

struct ScanCount {
    std::size_t forms = 0, elements = 0, options = 0;
};

ScanCount Scan(const std::string &page) {
    ScanCount c;
    const PageScan scan = ScanPage(page, "http://host/dir/page.html");
    c.forms = scan.forms.size();
    for (const PageForm &form : scan.forms)
        for (const FormElement &e : form.elements) {
            ++c.elements;
            c.options += e.options.size();
        }
    return c;
}

// Processor time of this thread, in milliseconds: on a machine shared with other work the
// wall clock also counts the time other programs had the processor.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds per run of work: the best of seven rounds of `times` runs in a row.
// Scanning the 1 MB page ten times in a row takes as long as one 10 MB scan, so both
// sizes meet the same interference from other programs.
template <typename Work>
double Time(int times, Work work) {
    double best = 1e300;
    for (int r = 0; r < 7; ++r) {
        const double t0 = ThreadMs();
        for (int k = 0; k < times; ++k)
            work();
        best = std::min(best, (ThreadMs() - t0) / times);
    }
    return best;
}

// The live values of a 60 MB page of one form of simple fields, in a process of its own so
// that its peak memory is the reading's alone (the page included): returns the time in ms
// and sets the peak in MB.
double LargeLivePage(double *peakMb) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string page = "<html><body><form method=post action=/post>";
        page.reserve(60 * kMB + 100);
        for (int i = 0; page.size() < 60 * kMB; ++i)
            page += "<input name=f" + std::to_string(i) + " value=v" + std::to_string(i) + ">\n";
        page += "</form></body></html>";
        const double t0 = ThreadMs();
        const auto values =
            LiveValues(page, "http://host/p", "http://host/post", 2, {"f1", "f500000", "token"});
        double ms = ThreadMs() - t0;
        if (!values[0] || *values[0] != "v1")
            ms = -1;
        (void)!write(fds[1], &ms, sizeof ms);
        _exit(0);
    }
    close(fds[1]);
    double ms = -1;
    if (read(fds[0], &ms, sizeof ms) != sizeof ms)
        ms = -1;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    *peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return ms;
}

}  // namespace

int main() {
    struct Kind {
        const char *name;
        std::string (*make)(std::size_t);
    };
    const Kind kinds[] = {{"realistic", RealisticPage}, {"adversarial", HostilePage}};
    double worst = 0;
    for (const Kind &kind : kinds) {
        ScanCount big, small;
        const std::string page10 = kind.make(10 * kMB), page1 = kind.make(kMB);
        const double t10 = Time(1, [&] { big = Scan(page10); });
        const double t1 = Time(10, [&] { small = Scan(page1); });
        std::fprintf(stderr, "%s page: %.1f MB, %zu forms, %zu elements, %zu options\n", kind.name,
                     static_cast<double>(page10.size()) / kMB, big.forms, big.elements,
                     big.options);
        std::printf("extract %s: %.0f ms for 10 MB\n", kind.name, t10);
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %.2f ms for 1 MB\n", kind.name, t1);
        worst = std::max(worst, t10 / t1);
    }

    const std::string forms = UnclosedForms(40000);
    std::size_t found = 0;
    const double live = Time(1, [&] {
        const auto values =
            LiveValues(forms, "http://host/p", "http://host/none", 2, {"t1", "t2", "t3", "t1"});
        found = static_cast<std::size_t>(std::count_if(
            values.begin(), values.end(), [](const auto &v) { return v.has_value(); }));
    });
    std::fprintf(stderr, "live page: %.1f MB, %zu of 4 values found\n",
                 static_cast<double>(forms.size()) / kMB, found);
    std::printf("live values on 40000 unclosed forms: %.0f ms\n", live);
    double peak = 0;
    const double large = LargeLivePage(&peak);
    std::printf("live values on a 60 MB page: %.0f ms, peak %.0f MB\n", large, peak);
    std::printf("extract 10MB/1MB time ratio: %.1f\n", worst);
    return 0;
}
