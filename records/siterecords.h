#pragma once

#include <optional>
#include <string>
#include <vector>

// The in-memory records of the website tables, one type per table family: the website
// dialog's rows, copies of websites, websites files and the websites a list adds all use
// them. Names, addresses and values are the stored (or fetched) bytes; list rows only show
// them.

// One option of a select element taken from a page and not yet stored.
struct TWOption {
    std::string onam;  // displayed text
    std::string oval;  // value
};

// What the page says a field means (nvmeta): its id, its label's text, and its placeholder,
// aria-label and title attributes.
struct ElementMeaning {
    std::string id, label, placeholder, arialabel, title;
    bool Empty() const {
        return id.empty() && label.empty() && placeholder.empty() && arialabel.empty() &&
               title.empty();
    }
};

// One form element of a URL (a row of the element list).
struct TWElement {
    long long eid = 0;  // nves.eid; 0 while not stored
    std::string nam;
    std::string val;    // the value sent; unused while the element is pre-defined
    long long iid = 0;  // the bound attribute, meaningful with flag bit 6
    long long flg = 0;  // nves.flg as a whole, bits as app/elementflags.h names them
    // Options of a select element or a radio group: taken from the page, or read from opts
    // for a stored element (saving writes them only with an element not yet stored).
    std::vector<TWOption> options;
    ElementMeaning meaning;
    // The bound attribute's name: read with a pre-defined element whose attribute exists,
    // or named by a websites file; nothing otherwise.
    std::optional<std::string> attribute;
};

// One web-form URL of a website (a row of the URL list).
struct TWUrl {
    long long uid = 0;     // urls.uid; 0 while not stored
    std::string url;       // the address of the page that holds the form
    std::string act;       // the form's action URL
    int met = 0;           // urls.met: 0 none yet, 1 Get, 2 Post, 3 Click Link
    int tag = 0;           // urls.tag: 1 FormSubmit, 2 RegUser, 3 UserLogin, 4 ClickLink
    int onu = 0;           // place in the website's order, 0 first
    bool changed = false;  // edited since last loaded or saved
    // The success check of the page that answers (urlchecks): regular expressions, "" none.
    std::string oktext;
    std::string failtext;
    // How the form is sent (urlforms): "" urlencoded, "multipart/form-data" or "text/plain";
    // the charset it is encoded in, "" for UTF-8.
    std::string enctype;
    std::string charset;
    // Its elements, where a whole website travels (a copy, a websites file, a list's new
    // website); the website dialog keeps them in its element list instead.
    std::vector<TWElement> elements;
};

// An attribute of a templet, as a field may be bound to it.
struct TempletAttribute {
    long long iid = 0;
    std::string name;
};

// A website with everything that describes it: its URLs (in their run order) with their
// checks, encodings and elements, its state bits and its page engine.
struct SiteRecord {
    std::string nam;
    std::string url;          // wsit.url
    long long tag = 0;        // wsit.tag
    std::vector<TWUrl> urls;  // in their run order, each with its elements
    bool browser = false;     // sent in a browser (wsengine)
};
