#pragma once

#include <cstdio>

struct RunArgs;
class ProgressLog;
class StopSignals;

// "answer PRODUCT WEBSITE": the answer the website gave to the product's last submission,
// as text, with its address, status, time and class. 0 when one is kept, 1 when none is.
int AnswerCommand(const RunArgs &args, std::FILE *out, std::FILE *err);

// "check PRODUCT|TEMPLET": each website of the templet's list fetched politely and its live
// forms compared with the learned ones, one line per website on log and a summary. 0 when
// nothing changed, 1 when something did, 2 on errors (a website that could not be read, a
// stop).
int CheckCommand(const RunArgs &args, std::FILE *out, ProgressLog &log, StopSignals &stop);
