#include "bind/formchoice.h"

#include <set>

#include "bind/bindingproposal.h"
#include "bind/fieldmeaning.h"
#include "bind/fieldwords.h"
#include "extract/formscan.h"

namespace {

struct FieldCounts {
    int passwords = 0;
    int textareas = 0;
    int toFill = 0;  // fields a person types or chooses, passwords left out
    bool searchBox = false;
};

bool MeansSearch(const std::string &text, TextKind kind) {
    return MeaningOf(MeaningWords(text, kind)) == Meaning::Search;
}

FieldCounts CountFields(const PageForm &form) {
    FieldCounts n;
    for (const FormElement &e : form.elements) {
        const FieldFacts f = FactsOf(e);
        if (f.kind == KindPassword) {
            ++n.passwords;
            continue;
        }
        if (f.type == "search" || f.name == "q" || f.name == "s" ||
            MeansSearch(f.name, TextKind::Identifier) || MeansSearch(f.label, TextKind::Prose) ||
            MeansSearch(f.placeholder, TextKind::Prose) ||
            MeansSearch(f.ariaLabel, TextKind::Prose)) {
            n.searchBox = true;
            continue;
        }
        if (NeverBoundKind(f.kind, f.type))
            continue;
        if (f.kind == KindTextarea)
            ++n.textareas;
        ++n.toFill;
    }
    return n;
}

bool NamedForSearch(const PageForm &form) {
    for (const std::string *text : {&form.id, &form.name, &form.action}) {
        for (const std::string &w : MeaningWords(*text, TextKind::Identifier))
            if (w == "search" || w == "find")
                return true;
    }
    return false;
}

}  // namespace

bool IsSearchForm(const PageForm &form) {
    const FieldCounts n = CountFields(form);
    if (n.passwords > 0 || n.textareas > 0 || n.toFill > 2)
        return false;
    return n.searchBox || NamedForSearch(form);
}

bool IsLoginForm(const PageForm &form) {
    const FieldCounts n = CountFields(form);
    return n.passwords == 1 && n.textareas == 0 && n.toFill <= 2;
}

bool BindsToUserTemplet(int actType, const PageForm &form) {
    return actType == 2 || actType == 3 || IsLoginForm(form);
}

int BoundAttributeCount(const PageForm &form, const std::vector<std::string> &attributes) {
    std::set<int> bound;
    for (const BindingProposal &p : ProposeBindings(FactsOf(form), attributes))
        if (p.Applied())
            bound.insert(p.attribute);
    return static_cast<int>(bound.size());
}

int ChooseForm(const std::vector<PageForm> &forms, const std::vector<std::string> &attributes) {
    int chosen = -1, bestBound = -1, bestFill = -1;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (IsSearchForm(forms[i]) || IsLoginForm(forms[i]))
            continue;
        const int bound = BoundAttributeCount(forms[i], attributes);
        const int fill = CountFields(forms[i]).toFill;
        if (bound > bestBound || (bound == bestBound && fill > bestFill)) {
            chosen = static_cast<int>(i);
            bestBound = bound;
            bestFill = fill;
        }
    }
    return chosen;
}

int ChooseLoginForm(const std::vector<PageForm> &forms) {
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (IsLoginForm(forms[i]))
            return static_cast<int>(i);
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (CountFields(forms[i]).passwords > 0)
            return static_cast<int>(i);
    return -1;
}

bool IsRegistrationForm(const PageForm &form) {
    const FieldCounts n = CountFields(form);
    return n.passwords > 0 && !IsLoginForm(form);
}

int ChooseRegistrationForm(const std::vector<PageForm> &forms) {
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (IsRegistrationForm(forms[i]))
            return static_cast<int>(i);
    return -1;
}
