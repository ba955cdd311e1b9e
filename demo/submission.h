#pragma once

#include <string>

#include "demo/formdata.h"

// One form submission as the demo site received it, with its verdict.
struct DemoSubmission {
    long long seq = 0;   // 1 for the first submission since the site started
    std::string time;    // local time of day, HH:MM:SS
    std::string form;    // which form: "register", "login", "listing", ...
    std::string method;  // GET or POST
    std::string path;    // the address path it was sent to
    int status = 200;    // the status the site answered with
    bool accepted = false;
    std::string outcome;  // what the site told the sender
    FormFields fields;    // as received; password values are not kept

    const std::string *Field(const std::string &name) const { return FindField(fields, name); }
};
