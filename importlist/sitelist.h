#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list of websites to add, as the user writes it (pasted, or read from a text or CSV
// file): one website a line, either its address alone or "name,address[,login address]".
// Fields are separated by commas and may be written in double quotes (a quote inside one
// doubled), so that a name may hold a comma. Blank lines and lines that start with "#" are
// passed over, and so is a first line of column titles ("name,address,login").

// One website of the list.
struct ListLine {
    int line = 0;  // its line number, from 1
    std::string name;
    std::string address;
    std::string login;  // "" when none is given
};

// A line that is passed over, with why.
struct BadLine {
    int line = 0;
    std::string text;  // the line as written
    std::string reason;
};

struct SiteList {
    std::vector<ListLine> sites;  // in the list's order
    std::vector<BadLine> bad;
};

// Reads the list. A line without a name is named after its address's host; a name that
// the list has already is told apart by a number, as in "example.com (2)". An address that
// an earlier line has already is a bad line.
SiteList ParseSiteList(std::string_view text);

// What tells two addresses of websites apart: a trailing "/" does not count.
std::string AddressKey(std::string address);

// Whether text is an absolute http or https address with a host.
bool IsListAddress(const std::string &text);

// The host of an address (without a leading "www."), with its port when it is not the
// scheme's default; "" when text is no web address.
std::string NameFromAddress(const std::string &address);
