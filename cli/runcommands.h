#pragma once

struct RunArgs;
class ProgressLog;
class StopSignals;

// "submit PRODUCT" and "register TEMPLET" on the open database: the run with the window's
// rules, one line per website and the window's summary on log. A stop signal stops it like
// "Stop!". Returns the exit status; errors of the database and of the name pass through.
int SubmitCommand(const RunArgs &args, ProgressLog &log, StopSignals &stop);
int RegisterCommand(const RunArgs &args, ProgressLog &log, StopSignals &stop);
