#include "learn/guess.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "bind/formchoice.h"
#include "bind/remembered.h"
#include "extract/formscan.h"
#include "records/elementnotes.h"

namespace {

// Whether a value of the attribute is typed twice in a form (the second time to confirm it).
bool TypedTwice(const std::string &attrName) {
    const Meaning m = MeaningOf(MeaningWords(attrName, TextKind::Prose));
    return m == Meaning::Email || m == Meaning::Password;
}

// Whether the program may propose a binding for the element: nothing the user chose, and
// no value that comes from an image or the live page.
bool MayPropose(const TWElement &e) {
    if (GetBit(e.flg, kFlagPreDefined) && !GetBit(e.flg, kFlagGuessed))
        return false;
    return !GetBit(e.flg, kFlagOnImage) && !GetBit(e.flg, kFlagLive);
}

std::string Percent(double confidence) {
    return std::to_string(std::lround(confidence * 100)) + "%";
}

}  // namespace

GuessedTemplet GuessTempletFor(int urlTag, const PageForm &form) {
    if (!BindsToUserTemplet(urlTag, form))
        return GuessedTemplet::Product;
    return urlTag == RegUser || urlTag == UserLogin ? GuessedTemplet::User : GuessedTemplet::None;
}

std::vector<Guess> GuessBindings(std::vector<TWElement> &elements,
                                 const std::vector<FieldFacts> &facts,
                                 const std::vector<TempletAttribute> &attributes,
                                 const std::vector<bool> &open,
                                 const RememberedBindings *remembered) {
    const std::size_t n = std::min(elements.size(), facts.size());
    std::vector<std::size_t> proposed;
    std::vector<FieldFacts> fields;
    std::set<long long> taken;  // attributes the user bound fields to
    for (std::size_t i = 0; i < n; ++i) {
        const TWElement &e = elements[i];
        if ((open.empty() || (i < open.size() && open[i])) && MayPropose(e)) {
            proposed.push_back(i);
            fields.push_back(facts[i]);
        } else if (GetBit(e.flg, kFlagPreDefined) && !GetBit(e.flg, kFlagGuessed)) {
            taken.insert(e.iid);
        }
    }
    std::vector<std::string> names;
    names.reserve(attributes.size());
    for (const TempletAttribute &a : attributes)
        names.push_back(a.name);
    const std::vector<BindingProposal> proposals = ProposeBindings(fields, names, remembered);

    std::vector<Guess> guesses;
    for (std::size_t k = 0; k < proposed.size() && k < proposals.size(); ++k) {
        TWElement &e = elements[proposed[k]];
        const BindingProposal &p = proposals[k];
        if (p.attribute < 0 || static_cast<std::size_t>(p.attribute) >= attributes.size()) {
            if (IsGuessed(e))
                ClearGuess(e);
            // A field with a reason of its own to stay unbound says so in its tool tip.
            if ((p.neverBound && p.never != NeverReason::Kind) || p.remembered) {
                Guess g;
                g.element = proposed[k];
                g.field = e.nam;
                g.never = p.neverBound;
                g.remembered = p.remembered;
                g.tip = ProposalTip(p, {});
                guesses.push_back(std::move(g));
            }
            continue;
        }
        const TempletAttribute &a = attributes[static_cast<std::size_t>(p.attribute)];
        Guess g;
        g.element = proposed[k];
        g.field = e.nam;
        g.iid = a.iid;
        g.attrName = a.name;
        g.confidence = p.confidence;
        g.applied = p.Applied();
        g.remembered = p.remembered;
        g.tip = ProposalTip(p, a.name);
        // A field the user bound holds the value already; a second one would repeat it.
        if (g.applied && taken.count(a.iid) && !TypedTwice(a.name))
            g.applied = false;
        if (g.applied) {
            e.flg = SetBit(SetBit(e.flg, kFlagPreDefined, true), kFlagGuessed, true);
            e.iid = a.iid;
            // A bound radio group or list that chooses nothing would send nothing.
            if (SendMarkOf(e.flg) == SendMark::Chosen && !SendMarkOn(e.flg)) {
                e.flg = WithSendMark(e.flg, true);
                g.chose = true;
            }
        } else if (IsGuessed(e)) {
            ClearGuess(e);
        }
        guesses.push_back(std::move(g));
    }
    return guesses;
}

bool IsGuessed(const TWElement &element) {
    return GetBit(element.flg, kFlagGuessed);
}

void AcceptGuess(TWElement &element) {
    element.flg = SetBit(element.flg, kFlagGuessed, false);
}

void ClearGuess(TWElement &element) {
    element.flg = SetBit(SetBit(element.flg, kFlagGuessed, false), kFlagPreDefined, false);
    element.iid = 0;
}

void ClearGuess(TWElement &element, const Guess &guess) {
    ClearGuess(element);
    if (guess.chose)
        element.flg = WithSendMark(element.flg, false);
}

std::string GuessesNote(int guessed, const std::vector<Guess> &offered) {
    std::string note;
    if (guessed > 0)
        note = std::to_string(guessed) + (guessed == 1 ? " field" : " fields") +
               " bound by guess (Guessed in Notes): accept or clear the guesses.";
    constexpr std::size_t kShown = 8;
    std::size_t listed = 0;
    std::string list;
    for (const Guess &g : offered) {
        if (!g.Offered())
            continue;
        if (listed++ < kShown)
            list += (list.empty() ? "" : ", ") + g.field + " \u2192 " + g.attrName + " (" +
                    Percent(g.confidence) + ")";
    }
    if (listed > kShown)
        list += ", ... (" + std::to_string(listed - kShown) + " more)";
    if (!list.empty())
        note += (note.empty() ? "" : " ") + std::string("Proposed, not applied: ") + list + ".";
    return note;
}

std::string GuessTip(const Guess &guess) {
    if (!guess.tip.empty())
        return guess.tip;
    return (guess.applied ? "Guessed: " : "Proposed, not applied: ") + guess.attrName + " (" +
           Percent(guess.confidence) + ")";
}

FieldFacts FactsOfElement(const TWElement &e) {
    FieldFacts f;
    f.name = e.nam;
    f.id = e.meaning.id;
    f.label = e.meaning.label;
    f.placeholder = e.meaning.placeholder;
    f.ariaLabel = e.meaning.arialabel;
    f.title = e.meaning.title;
    f.kind = static_cast<int>(GetBits(e.flg, 1, kElementKindBits));
    for (const TWOption &o : e.options)
        f.options.push_back(o.onam);
    return f;
}

void AcceptOffer(TWElement &element, const Guess &guess) {
    if (guess.iid == 0)
        return;
    element.flg = SetBit(SetBit(element.flg, kFlagPreDefined, true), kFlagGuessed, false);
    element.iid = guess.iid;
    if (SendMarkOf(element.flg) == SendMark::Chosen && !SendMarkOn(element.flg))
        element.flg = WithSendMark(element.flg, true);
}

std::vector<std::string> GuessedNames(const std::vector<const TWElement *> &elements) {
    std::vector<std::string> names;
    for (const TWElement *e : elements)
        if (IsGuessed(*e))
            names.push_back(e->nam);
    return names;
}

std::string KeepGuessesQuestion(const std::vector<std::string> &names) {
    constexpr std::size_t kShown = 6;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kShown)
        list += ", ... (" + std::to_string(names.size() - kShown) + " more)";
    if (names.size() == 1)
        return "1 field is bound by guess (" + list + "). Keep the guess?";
    return std::to_string(names.size()) + " fields are bound by guess (" + list +
           "). Keep the guesses?";
}
