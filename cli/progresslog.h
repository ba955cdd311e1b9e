#pragma once

#include <cstdio>
#include <string>

// What a run tells on its stream (standard error): one line per website, and below them,
// on a terminal, a bar of the websites done that each line moves down. Quiet, only the
// lines that need the user's attention and errors are written, and no bar.
class ProgressLog {
  public:
    ProgressLog(std::FILE *out, bool quiet, bool bar);
    ~ProgressLog();
    ProgressLog(const ProgressLog &) = delete;
    ProgressLog &operator=(const ProgressLog &) = delete;

    // Whether the stream is a terminal, so a bar can be drawn on it.
    static bool IsTerminal(std::FILE *out);

    void SetTotal(int total);
    // A line of the run (not written when quiet).
    void Info(const std::string &text);
    // A line that needs the user's attention, written also when quiet.
    void Attention(const std::string &text);
    // A website has been handled: with a line (attention: also when quiet), or without.
    void SiteDone(const std::string &line, bool attention);
    void SiteDone();
    // The website that started last, shown beside the bar.
    void Started(const std::string &name);
    // Removes the bar for good; the next line starts on a clean line.
    void Finish();

  private:
    void Write(const std::string &line);
    void DrawBar();
    void ClearBar();

    std::FILE *out_;
    bool quiet_;
    bool bar_;
    bool barShown_ = false;
    int total_ = 0;
    int done_ = 0;
    std::string current_;
};

// The bar line: "[####......] 3/8  name", cut to width columns.
std::string ProgressBarText(int done, int total, const std::string &name, int width);
