// Times the page scanner (the form list, then the elements of every form) on a generated
// page of realistic forms and on a hostile page, each at 10 MB and at 1 MB. Prints the
// 10 MB times, then the worse of the two 10 MB / 1 MB time ratios: a scanner that is
// linear in the page size gives about 10. The pages' contents and the 1 MB times go to
// stderr.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "extract/formscan.h"

namespace {

constexpr std::size_t kMB = 1024 * 1024;

// About 5 KB per form: 20 inputs of several kinds, a select of 10 options, a textarea,
// and the page text around them.
std::string RealisticPage(std::size_t size) {
    const char *const types[] = {"text", "hidden", "email", "password", "checkbox"};
    std::string page = "<!DOCTYPE html>\n<html><head><title>Forms</title></head><body>\n";
    for (int f = 0; page.size() < size; ++f) {
        const std::string id = std::to_string(f);
        page += "<div class=\"box\"><h2>Section " + id + "</h2>\n<p>";
        for (int k = 0; k < 25; ++k)
            page += "Please fill in every field of this form and check the values. ";
        page += "</p>\n<form method=\"post\" action=\"/submit/" + id +
                ".php?step=1&amp;x=2\" class=\"f\" id=\"form" + id + "\">\n";
        for (int k = 0; k < 20; ++k) {
            const std::string n = std::to_string(k);
            page += "  <label for=\"f" + id + "_" + n + "\">Field " + n +
                    "</label>\n  <input type=\"" + types[k % 5] + "\" id=\"f" + id + "_" + n +
                    "\" name=\"field_" + n + "\" value=\"value " + n +
                    "\" maxlength=\"100\" class=\"input\"/>\n";
        }
        page += "  <select name=\"country\" id=\"c" + id + "\">\n";
        for (int k = 0; k < 10; ++k)
            page += "    <option value=\"c" + std::to_string(k) + "\"" +
                    (k == 3 ? " selected" : "") + ">Country &amp; region " + std::to_string(k) +
                    "</option>\n";
        page +=
            "  </select>\n  <textarea name=\"notes\" rows=\"4\" cols=\"40\"></textarea>\n"
            "  <input type=\"submit\" value=\"Send\">\n</form></div>\n";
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

// One enormous form tag and one enormous input tag of blanks and letters where the
// searched words occur but are never followed by "=", a value whose quote never closes,
// options without closing tags (100,000 at 10 MB), and tags left unclosed at the end.
std::string HostilePage(std::size_t size) {
    std::string page = "<form " + Fill("method action x= \n", size / 5) +
                       " method=post action=/a>\n<input " +
                       Fill("name value type x= \t", size * 3 / 10) + ">\n<input name=\"" +
                       Fill("abc def ", size / 10) + ">\n<select name=s>";
    const std::size_t options = size * 100000 / (10 * kMB);
    for (std::size_t k = 0; k < options; ++k)
        page += "<option value=\"v\">text ";
    page += "</select>\n<textarea name=t>" + Fill("<p> text ", size / 20) +
            "</textarea>\n</form>\n<select name=u><option>a<input name=";
    page += "<form " + Fill("nam e ", size > page.size() ? size - page.size() : 0);
    return page;
}

struct ScanCount {
    std::size_t forms = 0, elements = 0, options = 0;
};

ScanCount Scan(const std::string &page) {
    ScanCount c;
    const std::vector<PageForm> forms = ListForms(page, "http://host/dir/page.html");
    c.forms = forms.size();
    for (const PageForm &form : forms)
        for (const FormElement &e : ReadFormElements(page, form)) {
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

// Milliseconds per scan: the best of several runs of `times` scans in a row. Scanning the
// 1 MB page ten times in a row takes as long as one 10 MB scan, so both sizes meet the
// same interference from other programs.
double TimeScan(const std::string &page, int times, ScanCount &count) {
    double best = 1e300;
    for (int r = 0; r < 7; ++r) {
        const double t0 = ThreadMs();
        for (int k = 0; k < times; ++k)
            count = Scan(page);
        best = std::min(best, (ThreadMs() - t0) / times);
    }
    return best;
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
        const double t10 = TimeScan(page10, 1, big);
        const double t1 = TimeScan(page1, 10, small);
        std::fprintf(stderr, "%s page: %.1f MB, %zu forms, %zu elements, %zu options\n", kind.name,
                     static_cast<double>(page10.size()) / kMB, big.forms, big.elements,
                     big.options);
        std::printf("extract %s: %.0f ms for 10 MB\n", kind.name, t10);
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %.2f ms for 1 MB\n", kind.name, t1);
        worst = std::max(worst, t10 / t1);
    }
    std::printf("extract 10MB/1MB time ratio: %.1f\n", worst);
    return 0;
}
