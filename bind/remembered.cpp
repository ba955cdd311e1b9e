#include "bind/remembered.h"

#include <algorithm>

#include "bind/bindingproposal.h"
#include "bind/fieldwords.h"
#include "bind/lexicon.h"

namespace {

// A name made of letters that mean something, not a builder's counter.
bool Meaningful(const std::string &key) {
    static constexpr std::string_view kGeneric[] = {"f", "field", "input", "entry", "fld", "q",
                                                    "s", "text",  "value", "item",  "el"};
    std::size_t letters = 0;
    std::size_t start = 0;
    bool any = false;
    while (start < key.size()) {
        std::size_t end = key.find(' ', start);
        if (end == std::string::npos)
            end = key.size();
        const std::string_view word(key.data() + start, end - start);
        if (std::find(std::begin(kGeneric), std::end(kGeneric), word) == std::end(kGeneric)) {
            any = true;
            letters += word.size();
        }
        start = end + 1;
    }
    return any && letters >= 3;
}

}  // namespace

const std::string &RememberedBinding::Shown() const {
    return !caption.empty()       ? caption
           : !placeholder.empty() ? placeholder
           : !name.empty()        ? name
                                  : id;
}

RememberedBinding KeysOf(const FieldFacts &f) {
    RememberedBinding keys;
    keys.caption = WordsKey(ShownName(f), TextKind::Prose);
    keys.placeholder = WordsKey(f.placeholder, TextKind::Prose);
    keys.name = WordsKey(f.name, TextKind::Identifier);
    keys.id = WordsKey(f.id, TextKind::Identifier);
    return keys;
}

bool CanRemember(const RememberedBinding &keys) {
    return !keys.caption.empty() || !keys.placeholder.empty() || Meaningful(keys.name) ||
           Meaningful(keys.id);
}

RememberedBindings::RememberedBindings(std::vector<RememberedBinding> bindings)
    : bindings_(std::move(bindings)) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const RememberedBinding &b = bindings_[i];
        if (!b.caption.empty())
            byCaption_[b.caption] = i;
        else if (!b.placeholder.empty())
            byPlaceholder_[b.placeholder] = i;
        else if (Meaningful(b.name))
            byName_[b.name] = i;
        else if (Meaningful(b.id))
            byId_[b.id] = i;
    }
}

const RememberedBinding *RememberedBindings::Find(const FieldFacts &field) const {
    if (bindings_.empty())
        return nullptr;
    const RememberedBinding keys = KeysOf(field);
    // What a person reads decides; a field without it is known by its placeholder, then by
    // a name or an id that means something.
    if (!keys.caption.empty()) {
        const auto it = byCaption_.find(keys.caption);
        return it == byCaption_.end() ? nullptr : &bindings_[it->second];
    }
    if (!keys.placeholder.empty()) {
        const auto it = byPlaceholder_.find(keys.placeholder);
        return it == byPlaceholder_.end() ? nullptr : &bindings_[it->second];
    }
    if (Meaningful(keys.name)) {
        const auto it = byName_.find(keys.name);
        if (it != byName_.end())
            return &bindings_[it->second];
    }
    if (Meaningful(keys.id)) {
        const auto it = byId_.find(keys.id);
        if (it != byId_.end())
            return &bindings_[it->second];
    }
    return nullptr;
}
