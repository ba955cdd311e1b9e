/*
 * Prints whole lines on a stream while keeping one progress bar redrawn below them. A line goes
 * out by erasing the bar, printing, and drawing the bar again; barShown_ remembers whether there
 * is a bar to erase. Nothing is drawn until SetTotal has given a positive total, and Finish, which
 * the destructor also calls, ends the drawing.
 */
#include "cli/progresslog.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QString>
#include <algorithm>

#include "cli/termtext.h"

namespace {

// Back to the first column, then erase to the end of the line, so a shorter bar leaves no rest of
// a longer one.
constexpr const char *kClearLine = "\r\033[K";

int TerminalWidth(std::FILE *out) {
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

}  // namespace

std::string ProgressBarText(int done, int total, const std::string &name, int width) {
    const std::string count = " " + std::to_string(done) + "/" + std::to_string(total);
    // 80 columns give 80 / 3 = 26 cells; with 3 of 8 done, 3 * 26 / 8 = 9 of them are filled. A
    // total of 0 fills none.
    const int cells = std::clamp(width / 3, 10, 40);
    const int full = total > 0 ? std::clamp(done * cells / total, 0, cells) : 0;
    std::string line = "[" + std::string(static_cast<std::size_t>(full), '#') +
                       std::string(static_cast<std::size_t>(cells - full), '.') + "]" + count;
    if (!name.empty())
        line += "  " + TerminalText(name);
    // Cut by characters, so that the line never wraps and a character is never split.
    const QString text = QString::fromUtf8(line);
    if (width > 1 && text.size() >= width)
        return text.left(width - 1).toStdString();
    return line;
}

ProgressLog::ProgressLog(std::FILE *out, bool quiet, bool bar)
    : out_(out), quiet_(quiet), bar_(bar && !quiet) {}

ProgressLog::~ProgressLog() {
    Finish();
}

bool ProgressLog::IsTerminal(std::FILE *out) {
    return isatty(fileno(out)) == 1;
}

void ProgressLog::SetTotal(int total) {
    total_ = total;
    DrawBar();
}

void ProgressLog::Info(const std::string &text) {
    if (!quiet_)
        Write(text);
}

void ProgressLog::Attention(const std::string &text) {
    Write(text);
}

void ProgressLog::SiteDone(const std::string &line, bool attention) {
    ++done_;
    if (attention || !quiet_)
        Write(line);
    else
        DrawBar();
}

void ProgressLog::SiteDone() {
    ++done_;
    DrawBar();
}

void ProgressLog::Started(const std::string &name) {
    current_ = name;
    DrawBar();
}

void ProgressLog::Finish() {
    // The bar is erased while barShown_ still says it is there. Lines written later still appear,
    // just without a bar, and a second call erases nothing.
    ClearBar();
    bar_ = false;
    std::fflush(out_);
}

void ProgressLog::Write(const std::string &line) {
    ClearBar();
    std::fprintf(out_, "%s\n", line.c_str());
    DrawBar();
    std::fflush(out_);
}

void ProgressLog::DrawBar() {
    if (!bar_ || total_ <= 0)
        return;
    std::fprintf(out_, "%s%s", kClearLine,
                 ProgressBarText(done_, total_, current_, TerminalWidth(out_)).c_str());
    std::fflush(out_);
    barShown_ = true;
}

void ProgressLog::ClearBar() {
    if (!barShown_)
        return;
    std::fputs(kClearLine, out_);
    barShown_ = false;
}
