#include "ui/main/ulistlearn.h"

#include <algorithm>

#include "app/elementflags.h"
#include "bind/bindingproposal.h"
#include "bind/formchoice.h"
#include "extract/formscan.h"
#include "ui/site/ulearnform.h"
#include "ui/site/unotes.h"

TLearnedUrl LearnListUrl(const std::string &pageAddress, const PageForm &form, int tag,
                         const TTempletAttributes &attributes) {
    const TLearnedForm learned = LearnForm(form);
    std::vector<FieldFacts> facts;
    facts.reserve(form.elements.size());
    for (const FormElement &e : form.elements)
        facts.push_back(FactsOf(e));
    const std::vector<BindingProposal> proposals = ProposeBindings(facts, attributes.names);

    TLearnedUrl out;
    TUrlRecord &u = out.url;
    u.url = pageAddress;
    u.act = learned.act;
    u.met = learned.met;
    u.tag = tag;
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
        const BindingProposal p = i < proposals.size() ? proposals[i] : BindingProposal{};
        const std::size_t a = static_cast<std::size_t>(p.attribute);
        if (p.Applied() && a < attributes.iids.size()) {
            // A bound field sends the attribute's value, never one of its own.
            e.val.clear();
            e.iid = attributes.iids[a];
            e.attribute = attributes.names[a];
            e.flg |= FlagMask(kFlagPreDefined) | FlagMask(kFlagGuessed);
            ++out.bound;
        } else if (!p.neverBound && !NeverBoundKind(static_cast<int>(e.flg & 31), facts[i].type)) {
            std::string text = e.nam;
            if (p.attribute >= 0 && a < attributes.names.size())
                text += " (" + attributes.names[a] + "?)";
            out.unbound.push_back(std::move(text));
        }
        u.elements.push_back(std::move(e));
    }
    return out;
}

int ChooseLoginForm(const std::vector<PageForm> &forms) {
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (IsLoginForm(forms[i]))
            return static_cast<int>(i);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const auto &els = forms[i].elements;
        if (std::any_of(els.begin(), els.end(),
                        [](const FormElement &e) { return (e.flg & 31) == KindPassword; }))
            return static_cast<int>(i);
    }
    return -1;
}
