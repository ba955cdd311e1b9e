#include "importlist/listlearn.h"

#include <algorithm>

#include "app/elementflags.h"
#include "app/upublic.h"
#include "bind/bindingproposal.h"
#include "bind/formchoice.h"
#include "extract/formscan.h"
#include "learn/guess.h"
#include "learn/learnform.h"
#include "records/elementnotes.h"

namespace {

const std::vector<TempletAttribute> *AttributesFor(GuessedTemplet templet,
                                                   const ListTemplet &list) {
    switch (templet) {
        case GuessedTemplet::Product:
            return &list.product;
        case GuessedTemplet::User:
            return &list.user;
        case GuessedTemplet::None:
            break;
    }
    return nullptr;
}

}  // namespace

LearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                        const ListTemplet &templet, const RememberedBindings *remembered,
                        bool acceptUnsure) {
    LearnedForm learned = LearnForm(form);
    const std::vector<FieldFacts> facts = FactsOf(form);
    std::vector<Guess> guesses;
    if (const auto *attributes = AttributesFor(GuessTempletFor(tag, form), templet))
        guesses = GuessBindings(learned.elements, facts, *attributes, {}, remembered);
    // The proposal for each element, where one was made.
    std::vector<const Guess *> guessOf(learned.elements.size(), nullptr);
    for (const Guess &g : guesses)
        if (g.element < guessOf.size())
            guessOf[g.element] = &g;

    LearnedUrl out;
    TWUrl &u = out.url;
    u.url = pageAddress;
    u.act = learned.act;
    u.met = learned.met;
    u.tag = tag;
    u.enctype = learned.enctype;
    u.charset = learned.charset;
    for (std::size_t i = 0; i < learned.elements.size(); ++i) {
        TWElement &w = learned.elements[i];
        const Guess *g = guessOf[i];
        const bool accepted = acceptUnsure && g && g->Offered();
        if (accepted)
            AcceptOffer(w, *g);
        // The element as the store keeps it: one record type from the page to the file.
        TWElement e;
        e.nam = w.nam;
        e.val = w.val;
        e.flg = w.flg;
        if (OffersOptions(w))
            e.options = w.options;
        e.meaning = w.meaning;
        LearnedField field;
        field.name = e.nam;
        if (g) {
            field.attribute = g->attrName;
            field.tip = g->tip;
            field.iid = g->iid;
        }
        if (i < facts.size())
            field.keys = KeysOf(facts[i]);
        const bool toFill = i < facts.size() && !NeverBoundKind(facts[i].kind, facts[i].type);
        if ((g && g->applied) || accepted) {
            // A bound field sends the attribute's value, never one of its own.
            e.val.clear();
            e.iid = g->iid;
            e.attribute = g->attrName;
            ++out.bound;
            field.state = accepted ? LearnedField::State::Accepted : LearnedField::State::Bound;
        } else if (i < facts.size() && IsTrap(facts[i])) {
            // Sent as a browser sends it: with the page's own value, mostly none.
            out.traps.push_back(e.nam);
            field.state = LearnedField::State::Trap;
        } else if (i < facts.size() && IsPersonQuestion(facts[i])) {
            out.questions.push_back(e.nam);
            field.state = LearnedField::State::Question;
        } else if (i < facts.size() && IsValidationCode(facts[i])) {
            // One whose image was found is asked of the user during a run.
            if (!GetBit(e.flg, kFlagOnImage))
                out.imageCodes.push_back(e.nam);
            field.state = LearnedField::State::Image;
        } else if (toFill && !NeverBound(facts[i]) && !(g && g->never)) {
            std::string text = e.nam;
            if (g && g->Offered()) {
                text += " (" + g->attrName + "?)";
                ++out.unsure;
                field.state = LearnedField::State::Unsure;
            }
            out.unbound.push_back(std::move(text));
        } else if (toFill) {
            field.state = LearnedField::State::Never;
        }
        if (toFill)
            out.fields.push_back(std::move(field));
        u.elements.push_back(std::move(e));
    }
    return out;
}

std::string LearnedFieldsText(const LearnedUrl &learned) {
    std::string text;
    for (const LearnedField &f : learned.fields) {
        std::string line = f.name;
        switch (f.state) {
            case LearnedField::State::Bound:
            case LearnedField::State::Accepted:
                line += " \u2192 " + f.attribute;
                break;
            case LearnedField::State::Unsure:
                line +=
                    " \u2192 " + f.attribute + "? (unsure: tick the row's Unsure box to bind it)";
                break;
            case LearnedField::State::Unbound:
                line += ": no attribute";
                break;
            case LearnedField::State::Trap:
                line +=
                    ": hidden from people, a trap for robots (never bound, sent as the page "
                    "has it)";
                break;
            case LearnedField::State::Question:
                line += ": a question to answer in the website dialog";
                break;
            case LearnedField::State::Image:
                line += ": the characters of a validation image";
                break;
            case LearnedField::State::Never:
                line += ": never bound by guess";
                break;
        }
        if (!f.tip.empty() && f.state != LearnedField::State::Trap)
            line += " \u2014 " + f.tip;
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

void AcceptLearnedGuesses(TWUrl &url) {
    for (TWElement &e : url.elements)
        e.flg &= ~FlagMask(kFlagGuessed);
}
