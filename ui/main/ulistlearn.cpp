#include "ui/main/ulistlearn.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/bindingproposal.h"
#include "bind/formchoice.h"
#include "extract/formscan.h"
#include "ui/site/uguess.h"
#include "ui/site/ulearnform.h"
#include "ui/site/unotes.h"

namespace {

// The result points into list and is valid only as long as list is; null means that no field is to
// be bound.
const std::vector<TWAttribute> *AttributesFor(TGuessTemplet templet, const TListTemplet &list) {
    switch (templet) {
        case TGuessTemplet::Product:
            return &list.product;
        case TGuessTemplet::User:
            return &list.user;
        case TGuessTemplet::None:
            break;
    }
    return nullptr;
}

}  // namespace

TLearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                         const TListTemplet &templet) {
    TLearnedForm learned = LearnForm(form);
    const std::vector<FieldFacts> facts = FactsOf(form);
    std::vector<TGuess> guesses;
    if (const auto *attributes = AttributesFor(GuessTempletFor(tag, form), templet))
        guesses = GuessBindings(learned.elements, facts, *attributes);
    // The proposal for each element, where one was made.
    std::vector<const TGuess *> guessOf(learned.elements.size(), nullptr);
    // If two guesses name the same element, the later one counts.
    for (const TGuess &g : guesses)
        if (g.element < guessOf.size())
            guessOf[g.element] = &g;

    TLearnedUrl out;
    TUrlRecord &u = out.url;
    u.url = pageAddress;
    u.act = learned.act;
    u.met = learned.met;
    u.tag = tag;
    // The form part is set as soon as one of the two is known; the other may then be empty.
    if (!learned.enctype.empty() || !learned.charset.empty())
        u.form = TUrlForm{learned.enctype, learned.charset};
    for (std::size_t i = 0; i < learned.elements.size(); ++i) {
        const TWElement &w = learned.elements[i];
        TElementRecord e;
        e.nam = w.nam;
        e.val = w.val;
        e.flg = w.flg;
        if (OffersOptions(w))
            for (const TWOption &o : w.options)
                e.options.push_back({o.onam, o.oval});
        if (!w.meaning.Empty())
            e.meta = TElementMeta{w.meaning.id, w.meaning.label, w.meaning.placeholder,
                                  w.meaning.arialabel, w.meaning.title};
        const TGuess *g = guessOf[i];
        // The order of the cases matters: a validation field bound by an applied guess is not
        // reported as an image code.
        if (g && g->applied) {
            // A bound field sends the attribute's value, never one of its own.
            e.val.clear();
            e.iid = g->iid;
            e.attribute = g->attrName;
            ++out.bound;
        } else if (i < facts.size() && IsValidationCode(facts[i])) {
            // One whose image was found is asked of the user during a run.
            if (!GetBit(e.flg, kFlagOnImage))
                out.imageCodes.push_back(e.nam);
        } else if (i < facts.size() && !NeverBound(facts[i])) {
            // A field "tel" with an unapplied guess for Phone is listed as "tel (Phone?)", and
            // without a guess as "tel".
            std::string text = e.nam;
            if (g)
                text += " (" + g->attrName + "?)";
            out.unbound.push_back(std::move(text));
        }
        // Each element is kept in page order, also one that none of the cases above reported. The
        // move comes last because the lists above copy from e.nam.
        u.elements.push_back(std::move(e));
    }
    return out;
}
