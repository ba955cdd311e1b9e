#include "records/elementnotes.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "extract/ascii.h"
#include "extract/formscan.h"

const std::vector<std::string> &KindNames() {
    static const std::vector<std::string> names(kKindNames.begin(), kKindNames.end());
    return names;
}

int KindIndex(const std::string &name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (EqualNoCase(name, kKindNames[i]))
            return static_cast<int>(i);
    return -1;
}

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

SendMark SendMarkOf(long long flg) {
    if (GetBit(flg, kFlagSubmitter))
        return SendMark::Pressed;
    if (GetBit(flg, kFlagToggle))
        return GetBits(flg, 1, kElementKindBits) == KindCheckbox ? SendMark::Ticked
                                                                 : SendMark::Chosen;
    return SendMark::None;
}

bool SendMarkOn(long long flg) {
    switch (SendMarkOf(flg)) {
        case SendMark::None:
            return true;
        case SendMark::Pressed:
            return GetBit(flg, kFlagPressed);
        case SendMark::Ticked:
        case SendMark::Chosen:
            break;
    }
    return GetBit(flg, kFlagOn);
}

long long WithSendMark(long long flg, bool on) {
    switch (SendMarkOf(flg)) {
        case SendMark::None:
            return flg;
        case SendMark::Pressed:
            return SetBit(flg, kFlagPressed, on);
        case SendMark::Ticked:
        case SendMark::Chosen:
            break;
    }
    return SetBit(flg, kFlagOn, on);
}

bool OffersOptions(const TWElement &element) {
    const long long kind = GetBits(element.flg, 1, kElementKindBits);
    return kind == KindSelect || (kind == KindRadio && !element.options.empty());
}

std::string ElementNotes(const TWElement &element) {
    const auto kind = static_cast<std::size_t>(GetBits(element.flg, 1, 5));
    const auto &names = KindNames();
    std::string notes = kind < names.size() ? names[kind] : std::string();
    if (kind == KindRadio && !element.options.empty())
        notes += ", " + std::to_string(element.options.size()) +
                 (element.options.size() == 1 ? " option" : " options");
    const bool on = SendMarkOn(element.flg);
    switch (SendMarkOf(element.flg)) {
        case SendMark::None:
            break;
        case SendMark::Ticked:
            notes += on ? ", Ticked" : ", Unticked";
            break;
        case SendMark::Chosen:
            if (!on)
                notes += ", None chosen";
            break;
        case SendMark::Pressed:
            notes += on ? ", Pressed" : ", Not pressed";
            break;
    }
    if (GetBit(element.flg, 7))
        notes += ", Img";
    if (GetBit(element.flg, 8))
        notes += ", Live";
    if (GetBit(element.flg, kFlagGuessed))
        notes += ", Guessed";
    if (GetBit(element.flg, kFlagStep))
        notes += ", Step";
    if (GetBit(element.flg, kFlagSelector))
        notes += ", Selector";
    return notes;
}

bool IsSecretValue(const TWElement &element) {
    return GetBits(element.flg, 1, 5) == KindPassword && !GetBit(element.flg, 6) &&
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
