#pragma once

#include <cstdio>

struct RunArgs;

// The commands that read or reset what runs recorded, on the open database. What they
// print goes to out; notes (unless quiet) and nothing else to err. Each returns the exit
// status; errors of the database, of the name and of writing a file pass through.

// "report PRODUCT [--csv FILE]": the window's run report, as a table or as its CSV file.
int ReportCommand(const RunArgs &args, std::FILE *out, std::FILE *err);
// "reset PRODUCT [--failed]": forgets the product's submissions (only the failed ones).
int ResetCommand(const RunArgs &args, std::FILE *out, std::FILE *err);
// "list [PRODUCT]": templets, products and websites with their states.
int ListCommand(const RunArgs &args, std::FILE *out, std::FILE *err);
