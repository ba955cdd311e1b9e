#include "learn/learnform.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/validationimage.h"

namespace {

// The stored flags of a control as extraction read it: its kind, and how it is sent. The
// page scanner keeps its bits where the store keeps them.
long long StoredFlags(int scanned) {
    static_assert(kSendToggle == FlagMask(kFlagToggle) && kSendOn == FlagMask(kFlagOn) &&
                  kSendSubmitter == FlagMask(kFlagSubmitter) &&
                  kSendPressed == FlagMask(kFlagPressed));
    return scanned;
}

long long KindOf(long long flg) {
    return GetBits(flg, 1, kElementKindBits);
}

// Kinds whose value is free text, so that a value typed for one still means the same in
// another (a page may have turned a text field into an e-mail or password field).
bool IsTextKind(long long kind) {
    return kind == KindCustom || kind == KindText || kind == KindTextarea || kind == KindHidden ||
           kind == KindPassword;
}

bool HasOption(const TWElement &e, const std::string &value) {
    return std::any_of(e.options.begin(), e.options.end(),
                       [&value](const TWOption &o) { return o.oval == value; });
}

// Whether the value set for the field before still fits the field the page has now.
bool ValueFits(const TWElement &old, const TWElement &now) {
    const long long a = KindOf(old.flg), b = KindOf(now.flg);
    if (a != b && !(IsTextKind(a) && IsTextKind(b)))
        return false;
    return now.options.empty() || HasOption(now, old.val);
}

// Whether a run sent the field: one without send marks always was.
bool WasSent(long long flg) {
    if (GetBit(flg, kFlagToggle) && !GetBit(flg, kFlagOn))
        return false;
    if (GetBit(flg, kFlagSubmitter) && !GetBit(flg, kFlagPressed))
        return false;
    return true;
}

}  // namespace

LearnedForm LearnForm(const PageForm &form) {
    LearnedForm learned;
    const FormTarget target = TargetOf(form);
    learned.act = target.action;
    learned.met = target.met;
    learned.enctype = form.enctype;
    learned.charset = form.charset;
    learned.elements.reserve(form.elements.size());
    for (const FormElement &f : form.elements) {
        TWElement e;
        e.nam = f.name;
        e.val = f.value;
        e.flg = StoredFlags(f.flg);
        // Hidden inputs often carry a per-session token or a value that goes stale.
        if (f.flg == KindHidden)
            e.flg = SetBit(e.flg, kFlagLive, true);
        e.options.reserve(f.options.size());
        for (const ElementOption &o : f.options)
            e.options.push_back({o.onam, o.oval});
        // The label kept is what a person reads as the field's name where the page gives it
        // no label of its own (the text beside it, or what aria-labelledby names); an
        // aria-label stays the one the page gives.
        std::string shown = f.label;
        if (shown.empty())
            shown = !f.labelledBy.empty() ? f.labelledBy : f.ariaLabel.empty() ? f.caption : "";
        e.meaning = {f.id, std::move(shown), f.placeholder, f.ariaLabel, f.title};
        learned.elements.push_back(std::move(e));
    }
    // A validation image found on the page: the run shows it and asks for its characters.
    if (const std::optional<ImageCode> code = FindImageCode(form)) {
        TWElement &e = learned.elements[code->element];
        e.val = code->image;
        e.flg = SetBit(e.flg, kFlagOnImage, true);
    }
    return learned;
}

void TakeFormTarget(TWUrl &url, const LearnedForm &form) {
    url.act = form.act;
    if (form.met != 0)
        url.met = form.met;
    url.enctype = form.enctype;
    url.charset = form.charset;
}

Relearned KeepUserSettings(const std::vector<TWElement> &before, std::vector<TWElement> learned) {
    std::map<std::string, std::vector<const TWElement *>> byName;
    for (const TWElement &e : before)
        byName[e.nam].push_back(&e);
    std::map<std::string, std::size_t> seen;
    std::vector<bool> pressedBefore(learned.size(), false);
    std::vector<bool> usersOwn(learned.size(), false);
    bool pressedKept = false;

    for (std::size_t i = 0; i < learned.size(); ++i) {
        TWElement &e = learned[i];
        const std::size_t k = seen[e.nam]++;
        const auto it = byName.find(e.nam);
        if (it == byName.end() || k >= it->second.size())
            continue;
        const TWElement &old = *it->second[k];
        const bool fits = ValueFits(old, e);
        if (GetBit(old.flg, kFlagPreDefined)) {
            e.flg = SetBit(e.flg, kFlagPreDefined, true);
            e.flg = SetBit(e.flg, kFlagGuessed, GetBit(old.flg, kFlagGuessed));
            e.iid = old.iid;
            usersOwn[i] = !GetBit(old.flg, kFlagGuessed);
        } else if (fits) {
            // A value that is not the page's own was typed or chosen by the user.
            usersOwn[i] = !old.val.empty() && old.val != e.val;
            e.val = old.val;
        }
        e.flg = SetBit(e.flg, kFlagOnImage, GetBit(old.flg, kFlagOnImage));
        e.flg = SetBit(e.flg, kFlagLive, GetBit(old.flg, kFlagLive));
        if (GetBit(e.flg, kFlagToggle) && (fits || GetBit(old.flg, kFlagPreDefined)))
            e.flg = SetBit(e.flg, kFlagOn, WasSent(old.flg));
        if (GetBit(e.flg, kFlagSubmitter) && GetBit(old.flg, kFlagSubmitter) &&
            GetBit(old.flg, kFlagPressed)) {
            pressedBefore[i] = true;
            pressedKept = true;
        }
    }
    // The button pressed before stays the only one pressed; when it is gone, the page's
    // first button is.
    if (pressedKept) {
        for (std::size_t i = 0; i < learned.size(); ++i)
            if (GetBit(learned[i].flg, kFlagSubmitter))
                learned[i].flg = SetBit(learned[i].flg, kFlagPressed, pressedBefore[i]);
    }

    Relearned out;
    std::set<std::string> listed;
    for (const TWElement &e : learned)
        if (byName.find(e.nam) == byName.end() && listed.insert(e.nam).second)
            out.added.push_back(e.nam);
    listed.clear();
    for (const TWElement &e : before)
        if (seen.find(e.nam) == seen.end() && listed.insert(e.nam).second)
            out.gone.push_back(e.nam);
    out.elements = std::move(learned);
    out.usersOwn = std::move(usersOwn);
    return out;
}

namespace {
std::string NameList(const std::vector<std::string> &names) {
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        list += (i ? ", " : "") + (names[i].empty() ? std::string("(no name)") : names[i]);
    if (names.size() > kShown)
        list += ", ... (" + std::to_string(names.size() - kShown) + " more)";
    return list;
}
}  // namespace

std::string RelearnQuestion(const Relearned &relearned) {
    std::string text =
        "This URL already has elements. Replace them with the fields of the page's form?\n"
        "What you set for the fields that the page still has is kept.";
    if (!relearned.added.empty())
        text += "\nNew fields: " + NameList(relearned.added);
    if (!relearned.gone.empty())
        text += "\nGone fields: " + NameList(relearned.gone);
    if (relearned.added.empty() && relearned.gone.empty())
        text += "\nNo field is new and none is gone.";
    return text;
}
