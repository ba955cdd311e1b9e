#include "cli/statecommands.h"

#include <QSaveFile>
#include <stdexcept>

#include "app/udm.h"
#include "cli/catalog.h"
#include "cli/runargs.h"
#include "cli/termtext.h"
#include "records/runlog.h"
#include "records/runreport.h"
#include "records/sitedb.h"
#include "records/sitetext.h"
#include "store/dbfiles.h"
#include "store/transaction.h"

namespace {

// Writes by length instead of as a C string, so a zero byte in the data would not cut it short.
void Print(std::FILE *out, const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

void WriteFile(const std::string &path, const std::string &data) {
    // A report saved over the database would replace it.
    if (IsDatabaseFile(dm->conn, path))
        throw std::runtime_error("The run report could not be saved: " + DatabaseFileRefusal(path));
    // Written aside and moved in place, so a failed save never leaves half a report.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(data.data(), static_cast<qint64>(data.size())) !=
            static_cast<qint64>(data.size()) ||
        !file.commit())
        throw std::runtime_error("The run report could not be saved to " + path + ": " +
                                 file.errorString().toStdString());
}

// "Succ:N, Fail:N, All:N" over a product's websites, as the window's status bar counts them.
std::string Counts(const std::vector<SiteState> &sites) {
    int succ = 0;
    int fail = 0;
    int doubt = 0;
    for (const SiteState &s : sites) {
        // Each comparison adds 1 or 0. Websites with another flag appear in All only: ten websites
        // with six successes, one failure and one in doubt give "Succ:6, Fail:1, All:10, in
        // doubt:1", which leaves two not counted by state.
        succ += s.row.flg == 1;
        fail += s.row.flg == 2;
        doubt += s.row.flg == kLogSending;
    }
    std::string text = "Succ:" + std::to_string(succ) + ", Fail:" + std::to_string(fail) +
                       ", All:" + std::to_string(sites.size());
    if (doubt > 0)
        text += ", in doubt:" + std::to_string(doubt);
    return text;
}

std::string UserText(const TempletInfo &t) {
    return t.userName.empty() ? std::string("no user") : "user " + TerminalText(t.userName);
}

std::string MemberCell(const RunRow &row) {
    // The doubt takes precedence over whatever the tag says about membership.
    return row.regInDoubt ? std::string("Registered?") : MemberText(row.tag).toStdString();
}

std::string SubmissionCell(const SiteState &s) {
    switch (s.row.flg) {
        case 1:
            return s.dating + ": Succ!";
        case 2:
            return s.dating + ": Fail!";
        case kLogSending:
            return s.dating + ": Sent?";
        // A website without a submission gets an empty cell, with no date either.
        default:
            return {};
    }
}

}  // namespace

int ReportCommand(const RunArgs &args, std::FILE *out, std::FILE *err) {
    const ProductInfo product = FindProduct(args.name, NameUse::Read);
    // Standard output then carries the CSV alone, with no message, so it can be piped. For a file,
    // the confirmation goes to the error stream.
    if (args.csv && *args.csv == "-") {
        Print(out, RunReportCsv(product.pid));
        return kExitOk;
    }
    if (args.csv) {
        WriteFile(*args.csv, RunReportCsv(product.pid));
        if (!args.quiet)
            Print(err, "Run report saved to " + *args.csv + "\n");
        return kExitOk;
    }
    std::vector<std::vector<std::string>> rows = RunReportRows(product.pid);
    // Done before FormatTable, so that the table is laid out from the text that is really printed.
    for (auto &row : rows)
        for (std::string &cell : row)
            cell = TerminalText(cell);
    Print(out, FormatTable(rows));
    return kExitOk;
}

int ResetCommand(const RunArgs &args, std::FILE *out, std::FILE *) {
    const ProductInfo product = FindProduct(args.name, NameUse::Change);
    int reset = 0;
    int inDoubt = 0;
    // The deletes of all websites form one transaction, and the message below comes after Commit,
    // so a count is not reported for a reset that failed on the way.
    Transaction tx(dm->conn);
    for (const SiteState &s : ReadSiteStates(product.templet.tid, product.pid)) {
        if (s.row.flg == 0)
            continue;
        // A website in doubt may have received the data: only a full reset forgets it.
        if (args.failedOnly && s.row.flg != 2) {
            // Only websites in doubt are counted here; successful ones are passed over in silence.
            // With --failed, the flags 1, 2, 2 and kLogSending give two reset and one in doubt.
            inDoubt += s.row.flg == kLogSending;
            continue;
        }
        // A reset deletes the log entry instead of storing a zero flag.
        DeleteSubmitLog(product.pid, s.row.wid);
        ++reset;
    }
    tx.Commit();
    if (!args.quiet) {
        std::string text = "Reset the submission state of " + std::to_string(reset) +
                           (reset == 1 ? " website" : " websites") + " of " +
                           TerminalText(product.name) + ".\n";
        if (inDoubt > 0)
            text += std::to_string(inDoubt) +
                    " in doubt left as they are: check them, then reset without --failed.\n";
        Print(out, text);
    }
    return kExitOk;
}

int ListCommand(const RunArgs &args, std::FILE *out, std::FILE *) {
    if (!args.name.empty()) {
        const ProductInfo product = FindProduct(args.name, NameUse::Read);
        const std::vector<SiteState> sites = ReadSiteStates(product.templet.tid, product.pid);
        std::string text = TerminalText(product.name) + "  (templet " +
                           TerminalText(product.templet.name) + ", " + UserText(product.templet) +
                           ")  " + Counts(sites) + "\n";
        std::vector<std::vector<std::string>> table = {
            {"  Website", "Member", "Submission", "Notes"}};
        for (const SiteState &s : sites)
            table.push_back({"  " + TerminalText(s.row.name), MemberCell(s.row), SubmissionCell(s),
                             NotesText(s.row.tag).toStdString()});
        Print(out, text + FormatTable(table));
        return kExitOk;
    }
    const std::vector<TempletInfo> templets = ReadTemplets();
    const std::vector<ProductInfo> products = ReadProducts();
    if (templets.empty()) {
        Print(out, "The database has no product templet.\n");
        return kExitOk;
    }
    std::string text;
    for (const TempletInfo &t : templets) {
        // Without a product there is no submission to show, so the states are read with product id
        // 0 and the table below has only membership and notes.
        const std::vector<SiteState> sites = ReadSiteStates(t.tid, 0);
        text += TerminalText(t.name) + "  (" + UserText(t) + ")\n";
        std::vector<std::vector<std::string>> table;
        // Every product is tested against each templet, and each match reads its websites' states
        // again with its own product id.
        for (const ProductInfo &p : products)
            if (p.templet.tid == t.tid)
                table.push_back(
                    {"    " + TerminalText(p.name), Counts(ReadSiteStates(t.tid, p.pid))});
        text += table.empty() ? "  Products: none\n" : "  Products:\n" + FormatTable(table);
        // The vector is reused, but the two tables are formatted separately, so long product names
        // do not widen the website columns.
        table.clear();
        for (const SiteState &s : sites)
            table.push_back({"    " + TerminalText(s.row.name), MemberCell(s.row),
                             NotesText(s.row.tag).toStdString()});
        text += table.empty() ? "  Websites: none\n" : "  Websites:\n" + FormatTable(table);
    }
    // Printed only when complete: an error while reading a later templet leaves no partial list on
    // the output.
    Print(out, text);
    return kExitOk;
}
