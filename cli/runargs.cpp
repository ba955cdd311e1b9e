#include "cli/runargs.h"

#include <charconv>

#include "engine/runoptions.h"
#include "net/netoptions.h"

const char *const kRunUsage =
    "usage: quillmate-run [--db FILE] [--quiet] COMMAND [ARGUMENTS]\n"
    "Sends Quillmate's submissions and registrations without a window, for scheduled runs.\n"
    "\n"
    "commands:\n"
    "  submit PRODUCT [--at-a-time N]    submit the product to the websites of its templet\n"
    "  register TEMPLET [--at-a-time N]  register the templet's user as a member\n"
    "  report PRODUCT [--csv FILE]       print the run report, or write it as CSV\n"
    "                                    (FILE \"-\": standard output)\n"
    "  reset PRODUCT [--failed]          reset the submission flags (only the failed ones)\n"
    "  list [PRODUCT]                    list templets, products and websites with their\n"
    "                                    states (with PRODUCT: its submissions)\n"
    "  answer PRODUCT WEBSITE            show what the website answered to the product's\n"
    "                                    last submission, as text\n"
    "  check PRODUCT|TEMPLET             compare the websites' live forms with the learned\n"
    "                                    ones (exit 0 none changed, 1 some did, 2 errors)\n"
    "\n"
    "options:\n"
    "  --db FILE        the database (default: data.mdb in the current folder)\n"
    "  --at-a-time N    websites in flight at once, 1 to 32 (default: the \"Websites at a\n"
    "                   time\" setting of the program's Run Options)\n"
    "  --ca-file FILE   trust the certificate authorities of FILE (PEM) instead of the\n"
    "                   system's, as behind a proxy that inspects TLS (default: the file of\n"
    "                   the Run Options, else of CURL_CA_BUNDLE or SSL_CERT_FILE)\n"
    "  --proxy-password-file FILE\n"
    "                   the password of the Run Options' proxy user, on the first line of\n"
    "                   FILE, which only its owner may read (default: the variable\n"
    "                   QUILLMATE_PROXY_PASSWORD, else the desktop's secret store)\n"
    "  -q, --quiet      print only failures, websites that need a person, and errors\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "\n"
    "A PRODUCT is given by its name, or as TEMPLET/PRODUCT. report, list, answer and check\n"
    "also take a part of a name, in any letter case, when it names one only.\n"
    "Exit status: 0 every website attempted succeeded, 1 a website failed or the run was\n"
    "stopped, 2 a usage or database error.\n";

namespace {

bool TakesName(const std::string &command) {
    return command == "submit" || command == "register" || command == "report" ||
           command == "reset" || command == "list" || command == "answer" || command == "check";
}

int AtATime(const std::string &text) {
    int value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes neither leading spaces nor a plus sign and stops at the first character
    // that is no digit. For "8x" it reads 8 but ptr is not at the end, so the text is refused; a
    // number too large for int is reported in ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < RunOptions::kMinAtATime ||
        value > RunOptions::kMaxAtATime)
        throw UsageError("--at-a-time takes a number from " +
                         std::to_string(RunOptions::kMinAtATime) + " to " +
                         std::to_string(RunOptions::kMaxAtATime) + ", not \"" + text + "\"");
    return value;
}

}  // namespace

RunArgs ParseRunArgs(const std::vector<std::string> &args) {
    RunArgs a;
    std::vector<std::string> words;
    bool dbGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string option = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            option = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError(option + " needs a value");
            return args[++i];
        };
        const auto flag = [&] {
            if (inlineValue)
                throw UsageError(option + " takes no value");
        };
        if (option == "--db") {
            if (dbGiven)
                throw UsageError("--db is given twice");
            a.db = value();
            dbGiven = true;
            if (a.db.empty())
                throw UsageError("--db needs a file name");
        } else if (option == "--at-a-time") {
            a.atATime = AtATime(value());
        } else if (option == "--ca-file") {
            a.caFile = value();
            if (a.caFile->empty())
                throw UsageError("--ca-file needs a file name");
            const std::string problem = CaFileProblem(*a.caFile);
            if (!problem.empty())
                throw UsageError("the " + problem);
        } else if (option == "--proxy-password-file") {
            a.proxyPasswordFile = value();
            if (a.proxyPasswordFile->empty())
                throw UsageError("--proxy-password-file needs a file name");
        } else if (option == "--csv") {
            a.csv = value();
            if (a.csv->empty())
                throw UsageError("--csv needs a file name");
        } else if (option == "--quiet" || option == "-q") {
            flag();
            a.quiet = true;
        } else if (option == "--failed") {
            flag();
            a.failedOnly = true;
        } else if (option == "--help" || option == "-h") {
            flag();
            a.help = true;
        } else if (option == "--version") {
            flag();
            a.version = true;
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    if (a.help || a.version)
        return a;
    if (words.empty())
        throw UsageError("no command given");
    a.command = words[0];
    if (!TakesName(a.command))
        throw UsageError("unknown command \"" + a.command + "\"");
    const std::size_t most = a.command == "answer" ? 3 : 2;
    if (words.size() > most)
        throw UsageError("too many arguments after " + a.command);
    if (words.size() >= 2)
        a.name = words[1];
    else if (a.command != "list")
        throw UsageError(a.command + (a.command == "register" ? " needs a templet's name"
                                      : a.command == "check"
                                          ? " needs a product's or templet's name"
                                          : " needs a product's name"));
    if (a.command == "answer") {
        if (words.size() < 3)
            throw UsageError("answer needs a product's and a website's name");
        a.website = words[2];
    }
    const bool fetches = a.command == "submit" || a.command == "register" || a.command == "check";
    if (a.atATime && !fetches)
        throw UsageError("--at-a-time applies to submit, register and check only");
    if (a.caFile && !fetches)
        throw UsageError("--ca-file applies to submit, register and check only");
    if (a.proxyPasswordFile && !fetches)
        throw UsageError("--proxy-password-file applies to submit, register and check only");
    if (a.csv && a.command != "report")
        throw UsageError("--csv applies to report only");
    if (a.failedOnly && a.command != "reset")
        throw UsageError("--failed applies to reset only");
    return a;
}
