// Measures the binding proposals over a corpus of form pages written in the styles of many
// kinds of sites. Each page begins with a comment that names its templet (templets.txt), the
// form to bind (counted from 1), and the attribute every field of that form should take ("-"
// for a field that must stay unbound):
//
//   <!--
//   lang: de                (optional: the page's language, "en" when not given)
//   set: held-out-2         (optional: the set of pages written after the proposer was last
//                            tuned that the page belongs to, "held-out", "held-out-2"...;
//                            each set is counted on a line of its own as well)
//   purpose: registration   (optional: "submit" when not given, else "login" or
//                            "registration": the kind of URL the form is learned for)
//   templet: Classified Ads
//   form: 2
//   choose: no            (optional: the page's form is not one the chooser picks)
//   expect:
//     ad_title = Title
//     terms = -
//   -->
//
// Counted are the fields a person fills in (hidden fields and buttons only when a proposal
// binds them, as wrong). A field is bound right when the applied proposal is the expected
// attribute, or nothing is applied where "-" is expected; bound wrong when an attribute is
// applied that is not the expected one. Pages with several forms also check the form chooser
// of their purpose (the submit form, the login form, the registration form). "-v" lists
// every field that was not bound right. Prints the totals, then:
//   binding: P% of fields bound right, Q% bound wrong, forms chosen right: F%
// then a line per language:
//   binding de: P% right, Q% wrong (N fields)
// then a line per set of held-out pages, and with "-l" its languages:
//   binding held-out-2 (N pages): P% right, Q% wrong (M fields), forms chosen right: F% (K)
//   binding held-out-2 de: P% right, Q% wrong (N fields)
// and the time the proposals for a form of 200 fields take (the corpus's own fields).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bind/bindingproposal.h"
#include "bind/formchoice.h"
#include "extract/formscan.h"

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string &s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> SplitList(const std::string &s, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!Trim(part).empty())
            parts.push_back(Trim(part));
    return parts;
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Page {
    std::string file;
    std::string lang = "en";
    std::string purpose = "submit";
    std::string set;  // "" for the pages the proposer was tuned on
    std::string templet;
    int form = 0;
    bool choose = true;
    std::map<std::string, std::string> expect;  // field name -> attribute, "-" for none
    std::string bytes;
};

// Stops the run on a corpus page that does not say what it must.
[[noreturn]] void CorpusError(const std::string &file, const std::string &what) {
    std::fprintf(stderr, "corpus error in %s: %s\n", file.c_str(), what.c_str());
    std::exit(2);
}

Page ReadPage(const fs::path &path) {
    Page page;
    page.file = path.filename().string();
    page.bytes = ReadFile(path);
    const std::size_t open = page.bytes.find("<!--");
    const std::size_t close = page.bytes.find("-->");
    if (open != 0 || close == std::string::npos)
        CorpusError(page.file, "the page must begin with its expectations in a comment");
    std::stringstream header(page.bytes.substr(4, close - 4));
    bool inExpect = false;
    for (std::string line; std::getline(header, line);) {
        line = Trim(line);
        if (line.empty())
            continue;
        if (inExpect) {
            const std::size_t eq = line.rfind(" = ");
            if (eq == std::string::npos)
                CorpusError(page.file, "expected \"field = attribute\": " + line);
            page.expect[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 3));
            continue;
        }
        const std::size_t colon = line.find(':');
        const std::string key = line.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
        if (key == "templet")
            page.templet = value;
        else if (key == "lang")
            page.lang = value;
        else if (key == "purpose")
            page.purpose = value;
        else if (key == "set")
            page.set = value;
        else if (key == "form")
            page.form = std::atoi(value.c_str());
        else if (key == "choose")
            page.choose = value != "no";
        else if (key == "expect")
            inExpect = true;
        else
            CorpusError(page.file, "unknown line: " + line);
    }
    if (!page.set.empty() && page.set.rfind("held-out", 0) != 0)
        CorpusError(page.file, "a set's name begins with \"held-out\": " + page.set);
    if (page.templet.empty() || page.form < 1 || page.expect.empty())
        CorpusError(page.file, "templet, form and expect are needed");
    if (page.purpose != "submit" && page.purpose != "login" && page.purpose != "registration")
        CorpusError(page.file, "unknown purpose " + page.purpose);
    return page;
}

// A field a person fills in or chooses: what the corpus must give an expectation for.
bool IsFilledIn(const FormElement &e) {
    const int kind = e.flg & 31;
    return kind != KindHidden && kind != KindSubmit && kind != KindImage && kind != KindButton &&
           kind != KindReset;
}

struct Totals {
    int fields = 0, right = 0, wrong = 0;
    int toBind = 0, boundRight = 0;  // fields that should take an attribute
    int choices = 0, chosenRight = 0;
};

double Percent(int part, int whole) {
    return whole == 0 ? 100.0 : 100.0 * part / whole;
}

// The form the chooser of the page's purpose picks.
int Chosen(const Page &page, const std::vector<PageForm> &forms,
           const std::vector<std::string> &attrs) {
    if (page.purpose == "login")
        return ChooseLoginForm(forms);
    if (page.purpose == "registration")
        return ChooseRegistrationForm(forms);
    return ChooseForm(forms, attrs);
}

// Processor time of this thread, in milliseconds.
double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// What the page says about each field of the form, and what was proposed.
void ShowFields(const std::string &file, const std::vector<FieldFacts> &facts,
                const std::vector<BindingProposal> &proposals,
                const std::vector<std::string> &attrs) {
    std::printf("%s:\n", file.c_str());
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const FieldFacts &f = facts[i];
        const BindingProposal &p = proposals[i];
        std::printf("  %s [kind %d %s]", f.name.c_str(), f.kind, f.type.c_str());
        const std::pair<const char *, const std::string *> texts[] = {
            {"id", &f.id},          {"label", &f.label},           {"placeholder", &f.placeholder},
            {"aria", &f.ariaLabel}, {"title", &f.title},           {"caption", &f.caption},
            {"legend", &f.legend},  {"labelledby", &f.labelledBy}, {"describedby", &f.describedBy}};
        for (const auto &[what, text] : texts)
            if (!text->empty())
                std::printf(" %s=\"%s\"", what, text->c_str());
        const std::string attr =
            p.attribute >= 0 ? attrs[static_cast<std::size_t>(p.attribute)] : std::string("-");
        std::printf("\n    -> %s (%.2f%s) %s\n", attr.c_str(), p.confidence,
                    p.neverBound ? ", never" : "", p.why.c_str());
    }
}

}  // namespace

int main(int argc, char **argv) {
    bool verbose = false, setLanguages = false;
    std::string shown;  // "-f TEXT": the pages whose file name holds it, field by field
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        verbose = verbose || arg == "-v";
        setLanguages = setLanguages || arg == "-l";
        if (arg == "-f" && i + 1 < argc)
            shown = argv[++i];
    }
    const fs::path corpus = QM_BINDING_CORPUS;

    std::map<std::string, std::vector<std::string>> templets;
    {
        std::stringstream in(ReadFile(corpus / "templets.txt"));
        for (std::string line; std::getline(in, line);) {
            line = Trim(line);
            if (line.empty() || line[0] == '#')
                continue;
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                CorpusError("templets.txt", "expected \"templet: attributes\": " + line);
            templets[Trim(line.substr(0, colon))] = SplitList(line.substr(colon + 1), ',');
        }
    }

    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(corpus))
        if (entry.path().extension() == ".html")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        CorpusError(corpus.string(), "no pages");

    Totals t;
    std::map<std::string, Totals> byLang;
    // Per set of held-out pages: its totals, its pages and its languages.
    struct SetTotals {
        Totals all;
        int pages = 0;
        std::map<std::string, Totals> byLang;
    };
    std::map<std::string, SetTotals> sets;
    SetTotals scratchSet;
    std::vector<FieldFacts> manyFields;  // the corpus's fields, for the time of 200 of them
    std::vector<std::string> manyAttrs;
    for (const fs::path &path : files) {
        const Page page = ReadPage(path);
        const auto templet = templets.find(page.templet);
        if (templet == templets.end())
            CorpusError(page.file, "unknown templet " + page.templet);
        const std::vector<std::string> &attrs = templet->second;
        const PageScan scan = ScanPage(page.bytes, "http://corpus.test/" + page.file);
        if (page.form > static_cast<int>(scan.forms.size()))
            CorpusError(page.file, "the page has no form " + std::to_string(page.form));
        const PageForm &form = scan.forms[static_cast<std::size_t>(page.form - 1)];

        const std::vector<FieldFacts> facts = FactsOf(form);
        const std::vector<BindingProposal> proposals = ProposeBindings(facts, attrs);
        if (!shown.empty() && page.file.find(shown) != std::string::npos)
            ShowFields(page.file, facts, proposals, attrs);
        Totals &lang = byLang[page.lang];
        SetTotals &set = page.set.empty() ? scratchSet : sets[page.set];
        ++set.pages;
        Totals &held = set.all;
        Totals &heldLang = set.byLang[page.lang];
        if (manyAttrs.empty() && page.templet == "Market Ads")
            manyAttrs = attrs;
        for (const FieldFacts &f : facts)
            if (manyFields.size() < 200 && !NeverBoundKind(f.kind, f.type))
                manyFields.push_back(f);

        std::map<std::string, std::string> unseen = page.expect;
        for (std::size_t i = 0; i < form.elements.size(); ++i) {
            const FormElement &e = form.elements[i];
            const BindingProposal &p = proposals[i];
            const std::string got =
                p.Applied() ? attrs[static_cast<std::size_t>(p.attribute)] : std::string("-");
            const auto expected = page.expect.find(e.name);
            if (expected == page.expect.end()) {
                if (IsFilledIn(e))
                    CorpusError(page.file, "no expectation for the field " + e.name);
                if (got != "-") {
                    ++t.fields;
                    ++t.wrong;
                    ++lang.fields;
                    ++lang.wrong;
                    ++held.fields;
                    ++held.wrong;
                    ++heldLang.fields;
                    ++heldLang.wrong;
                    std::printf("  %s: %s bound to %s (a field never bound)\n", page.file.c_str(),
                                e.name.c_str(), got.c_str());
                }
                continue;
            }
            unseen.erase(e.name);
            const std::string &want = expected->second;
            if (want != "-" && std::find(attrs.begin(), attrs.end(), want) == attrs.end())
                CorpusError(page.file, "the templet has no attribute " + want);
            ++t.fields;
            ++lang.fields;
            ++held.fields;
            ++heldLang.fields;
            if (want != "-")
                ++t.toBind;
            if (got == want) {
                ++t.right;
                ++lang.right;
                ++held.right;
                ++heldLang.right;
                if (want != "-")
                    ++t.boundRight;
            } else if (got != "-") {
                ++t.wrong;
                ++lang.wrong;
                ++held.wrong;
                ++heldLang.wrong;
                std::printf("  %s: %s bound to %s, expected %s (%.2f)\n", page.file.c_str(),
                            e.name.c_str(), got.c_str(), want.c_str(), p.confidence);
            } else if (verbose) {
                const std::string guess =
                    p.attribute >= 0 ? attrs[static_cast<std::size_t>(p.attribute)] : "-";
                std::printf("  %s: %s left unbound, expected %s (best %s, %.2f)\n",
                            page.file.c_str(), e.name.c_str(), want.c_str(), guess.c_str(),
                            p.confidence);
            }
        }
        if (!unseen.empty())
            CorpusError(page.file, "the form has no field " + unseen.begin()->first);

        if (scan.forms.size() > 1 && page.choose) {
            ++t.choices;
            ++held.choices;
            const int chosen = Chosen(page, scan.forms, attrs);
            if (chosen == page.form - 1) {
                ++t.chosenRight;
                ++held.chosenRight;
            } else {
                std::printf("  %s: form %d chosen, expected %d\n", page.file.c_str(), chosen + 1,
                            page.form);
            }
        }
    }

    std::printf(
        "pages: %zu, fields: %d (%d to bind, %d to leave unbound), pages with a form "
        "to choose: %d\n",
        files.size(), t.fields, t.toBind, t.fields - t.toBind, t.choices);
    std::printf("fields to bind that were bound right: %d of %d (%.1f%%)\n", t.boundRight, t.toBind,
                Percent(t.boundRight, t.toBind));
    std::printf(
        "binding: %.0f%% of fields bound right, %.0f%% bound wrong, forms chosen right: "
        "%.0f%%\n",
        Percent(t.right, t.fields), Percent(t.wrong, t.fields), Percent(t.chosenRight, t.choices));
    for (const auto &[lang, l] : byLang)
        std::printf("binding %s: %.0f%% right, %.0f%% wrong (%d fields)\n", lang.c_str(),
                    Percent(l.right, l.fields), Percent(l.wrong, l.fields), l.fields);

    for (const auto &[name, set] : sets) {
        const Totals &h = set.all;
        std::printf(
            "binding %s (%d pages): %.0f%% right, %.0f%% wrong (%d fields), forms chosen "
            "right: %.0f%% (%d)\n",
            name.c_str(), set.pages, Percent(h.right, h.fields), Percent(h.wrong, h.fields),
            h.fields, Percent(h.chosenRight, h.choices), h.choices);
        if (!setLanguages)
            continue;
        for (const auto &[lang, l] : set.byLang)
            std::printf("binding %s %s: %.0f%% right, %.0f%% wrong (%d fields)\n", name.c_str(),
                        lang.c_str(), Percent(l.right, l.fields), Percent(l.wrong, l.fields),
                        l.fields);
    }

    // The proposals for one form of 200 fields: the best of a few rounds.
    while (!manyFields.empty() && manyFields.size() < 200)
        manyFields.push_back(manyFields[manyFields.size() % 50]);
    double best = 1e300;
    std::size_t applied = 0;
    for (int round = 0; round < 7; ++round) {
        const double t0 = ThreadMs();
        const std::vector<BindingProposal> p = ProposeBindings(manyFields, manyAttrs);
        best = std::min(best, ThreadMs() - t0);
        applied = static_cast<std::size_t>(std::count_if(
            p.begin(), p.end(), [](const BindingProposal &b) { return b.Applied(); }));
    }
    std::printf("proposals for a form of %zu fields: %.2f ms (%zu applied)\n", manyFields.size(),
                best, applied);
    return 0;
}
