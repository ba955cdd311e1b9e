#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The exit status of quillmate-run.
enum RunExit : int {
    kExitOk = 0,      // every website attempted succeeded (or the command did its work)
    kExitFailed = 1,  // a website failed, or the run was stopped
    kExitError = 2,   // a usage or database error
};

// The command line of quillmate-run.
struct RunArgs {
    std::string db = "data.mdb";  // the database; never created when missing
    // submit, register, report, reset, list, answer or check ("" with help/version)
    std::string command;
    std::string name;            // the product or templet; "" when not given (list)
    std::string website;         // answer: the website
    std::optional<int> atATime;  // websites in flight at once; unset: the user's setting
    bool quiet = false;
    bool failedOnly = false;         // reset: only the failed websites
    std::optional<std::string> csv;  // report: the CSV file, "-" for standard output
    // submit, register: the certificate authorities trusted instead of the system's
    std::optional<std::string> caFile;
    // submit, register: the file that holds the proxy's password
    std::optional<std::string> proxyPasswordFile;
    bool help = false;
    bool version = false;
};

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. Options may stand before or after the
// command; "--opt VALUE" and "--opt=VALUE" are the same; "--" ends the options. Throws
// UsageError.
RunArgs ParseRunArgs(const std::vector<std::string> &args);

// The text of --help.
extern const char *const kRunUsage;
