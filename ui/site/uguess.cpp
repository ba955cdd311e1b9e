/*
 * Matches a form's fields to templet attributes and writes the sure matches into the element
 * records as provisional bindings. GuessBindings gathers the elements that may change, has
 * ProposeBindings rate them against the attribute names, and applies or only reports each usable
 * result. An applied guess sets both the pre-defined and the guessed flag; accepting drops the
 * second, clearing drops both. The note and tip functions turn the same TGuess records into text
 * for the dialog.
 */
#include "ui/site/uguess.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "bind/formchoice.h"
#include "extract/formscan.h"
#include "ui/site/unotes.h"

namespace {

// Whether a value of the attribute is typed twice in a form (the second time to confirm it).
bool TypedTwice(const std::string &attrName) {
    const Meaning m = MeaningOf(MeaningWords(attrName, TextKind::Prose));
    return m == Meaning::Email || m == Meaning::Password;
}

// Whether the program may propose a binding for the element: nothing the user chose, and
// no value that comes from an image or the live page.
bool MayPropose(const TWElement &e) {
    // A pre-defined binding that still carries the guessed flag passes, so an earlier guess can be
    // replaced. Once accepted it has lost that flag and is closed to proposals.
    if (GetBit(e.flg, kFlagPreDefined) && !GetBit(e.flg, kFlagGuessed))
        return false;
    return !GetBit(e.flg, kFlagOnImage) && !GetBit(e.flg, kFlagLive);
}

// Rounds to the nearest whole percent, halves upwards: 0.625 gives "63%".
std::string Percent(double confidence) {
    return std::to_string(std::lround(confidence * 100)) + "%";
}

}  // namespace

TGuessTemplet GuessTempletFor(int urlTag, const PageForm &form) {
    if (!BindsToUserTemplet(urlTag, form))
        return TGuessTemplet::Product;
    // A form that wants user attributes on any other kind of URL gets None, for which GuessFor
    // returns no guesses.
    return urlTag == RegUser || urlTag == UserLogin ? TGuessTemplet::User : TGuessTemplet::None;
}

std::vector<TGuess> GuessBindings(std::vector<TWElement> &elements,
                                  const std::vector<FieldFacts> &facts,
                                  const std::vector<TWAttribute> &attributes,
                                  const std::vector<bool> &open) {
    // Elements and facts are paired by index, so elements past the shorter list are left alone.
    const std::size_t n = std::min(elements.size(), facts.size());
    std::vector<std::size_t> proposed;
    std::vector<FieldFacts> fields;
    std::set<long long> taken;  // attributes the user bound fields to
    for (std::size_t i = 0; i < n; ++i) {
        const TWElement &e = elements[i];
        if ((open.empty() || (i < open.size() && open[i])) && MayPropose(e)) {
            // Both lists grow together, which ties proposal k to element proposed[k]. With
            // elements 0 and 2 open, proposals[1] is written to elements[2].
            proposed.push_back(i);
            fields.push_back(facts[i]);
        } else if (GetBit(e.flg, kFlagPreDefined) && !GetBit(e.flg, kFlagGuessed)) {
            taken.insert(e.iid);
        }
    }
    std::vector<std::string> names;
    names.reserve(attributes.size());
    for (const TWAttribute &a : attributes)
        names.push_back(a.name);
    const std::vector<BindingProposal> proposals = ProposeBindings(fields, names);

    std::vector<TGuess> guesses;
    for (std::size_t k = 0; k < proposed.size() && k < proposals.size(); ++k) {
        TWElement &e = elements[proposed[k]];
        const BindingProposal &p = proposals[k];
        if (p.attribute < 0 || static_cast<std::size_t>(p.attribute) >= attributes.size()) {
            if (IsGuessed(e))
                ClearGuess(e);
            continue;
        }
        const TWAttribute &a = attributes[static_cast<std::size_t>(p.attribute)];
        TGuess g{proposed[k], e.nam, a.iid, a.name, p.confidence, p.Applied()};
        // A field the user bound holds the value already; a second one would repeat it.
        if (g.applied && taken.count(a.iid) && !TypedTwice(a.name))
            g.applied = false;
        if (g.applied) {
            e.flg = SetBit(SetBit(e.flg, kFlagPreDefined, true), kFlagGuessed, true);
            e.iid = a.iid;
            // A bound radio group or list that chooses nothing would send nothing.
            if (SendMarkOf(e.flg) == TSendMark::Chosen && !SendMarkOn(e.flg)) {
                // Remembered in chose, so that ClearGuess with the guess at hand can switch the
                // mark off again.
                e.flg = WithSendMark(e.flg, true);
                g.chose = true;
            }
        } else if (IsGuessed(e)) {
            // Reached when the proposal is too weak or its attribute is taken: the older guess
            // goes, but the proposal is still returned as an offer.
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
    // Applying a guess never touches the element's val, so dropping the flags and the attribute id
    // is enough to bring its own value back.
    element.flg = SetBit(SetBit(element.flg, kFlagGuessed, false), kFlagPreDefined, false);
    element.iid = 0;
}

void ClearGuess(TWElement &element, const TGuess &guess) {
    ClearGuess(element);
    if (guess.chose)
        element.flg = WithSendMark(element.flg, false);
}

std::string GuessesNote(int guessed, const std::vector<TGuess> &offered) {
    std::string note;
    if (guessed > 0)
        note = std::to_string(guessed) + (guessed == 1 ? " field" : " fields") +
               " bound by guess (Guessed in Notes): accept or clear the guesses.";
    constexpr std::size_t kShown = 8;
    std::size_t listed = 0;
    std::string list;
    for (const TGuess &g : offered) {
        if (g.applied)
            continue;
        // The count goes on past the limit while the text stops growing: ten offers list eight and
        // end with "(2 more)".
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

std::string GuessTip(const TGuess &guess) {
    return (guess.applied ? "Guessed: " : "Proposed, not applied: ") + guess.attrName + " (" +
           Percent(guess.confidence) + ")";
}
