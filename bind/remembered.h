#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct FieldFacts;

// The bindings the user made or cleared by hand, remembered per database, so that a field
// that says the same on any website is proposed the user's attribute first. A field is known
// by its words: what a person reads as its name, else its placeholder, else its name, else
// its id; each key holds the words as written, fillers and numbers dropped (fieldwords.h,
// WordsKey).

struct RememberedBinding {
    std::string caption, placeholder, name, id;  // the keys of the field's words
    std::string attribute;                       // the attribute's name; "" for a cleared binding

    // The words that name the field, for messages.
    const std::string &Shown() const;
};

// The keys of what a field says, to remember a binding of it by.
RememberedBinding KeysOf(const FieldFacts &field);

// Whether the field says enough to be remembered: a caption, a placeholder, or a name or
// id of words (not "f1", "entry.123" or "field_7").
bool CanRemember(const RememberedBinding &keys);

class RememberedBindings {
  public:
    RememberedBindings() = default;
    // In the order they were made: a later binding of the same words wins.
    explicit RememberedBindings(std::vector<RememberedBinding> bindings);

    // The binding of a field that says the same; nullptr when none was made.
    const RememberedBinding *Find(const FieldFacts &field) const;
    bool Empty() const { return bindings_.empty(); }

  private:
    std::vector<RememberedBinding> bindings_;
    std::unordered_map<std::string, std::size_t> byCaption_, byPlaceholder_, byName_, byId_;
};
