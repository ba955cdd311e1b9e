#include "ui/site/unotes.h"

#include <algorithm>
#include <cctype>

#include "app/upublic.h"

const std::vector<std::string> &KindNames() {
    static const std::vector<std::string> names = {
        "Custom", "Text",  "Select", "Textarea", "Hidden", "Password", "Checkbox",
        "Button", "Image", "Radio",  "Reset",    "Submit", "File"};
    return names;
}

int KindIndex(const std::string &name) {
    const auto &names = KindNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &kind = names[i];
        if (kind.size() == name.size() &&
            std::equal(kind.begin(), kind.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

// Tag FormSubmit with method 2 gives "FormSubmit Post"; an unnamed tag with method 1 gives " Get",
// leading space included. Methods 0 and 3 add nothing.
std::string UrlNotes(const TWUrl &url) {
    std::string notes;
    switch (url.tag) {
        case FormSubmit:
            notes = "FormSubmit";
            break;
        case RegUser:
            notes = "RegUser";
            break;
        case UserLogin:
            notes = "UserLogin";
            break;
        case ClickLink:
            notes = "ClickLink";
            break;
        default:
            break;
    }
    if (url.met == 1)
        notes += " Get";
    else if (url.met == 2)
        notes += " Post";
    return notes;
}

std::string ElementNotes(const TWElement &element) {
    const auto kind = static_cast<std::size_t>(GetBits(element.flg, 1, 5));
    const auto &names = KindNames();
    std::string notes = kind < names.size() ? names[kind] : std::string();
    if (GetBit(element.flg, 7))
        notes += ", Img";
    if (GetBit(element.flg, 8))
        notes += ", Live";
    return notes;
}

bool IsSecretValue(const TWElement &element) {
    return GetBits(element.flg, 1, 5) == kPasswordKind && !GetBit(element.flg, 6) &&
           !element.val.empty();
}

const std::string &MaskedValue() {
    // A fixed number of dots, so that the list does not tell the password's length either.
    static const std::string dots = [] {
        std::string s;
        for (int i = 0; i < 8; ++i)
            s += "\u25cf";
        return s;
    }();
    return dots;
}
