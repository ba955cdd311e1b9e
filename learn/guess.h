#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bind/bindingproposal.h"
#include "records/siterecords.h"

struct PageForm;
class RememberedBindings;

// Bindings that the program proposes from what a page says about its fields, without
// windows. A proposal that is sure enough is applied: the element becomes pre-defined with
// the attribute and is marked guessed until the user accepts or clears it; the others are
// only offered.

// Which templet's attributes the fields of a URL's form take.
enum class GuessedTemplet {
    Product,  // the website's product templet
    User,     // the user templet: a registration or login URL
    None,     // a login form on a URL that a run fills from the product: nothing fits it
};
GuessedTemplet GuessTempletFor(int urlTag, const PageForm &form);

// One proposal for one element of a list.
struct Guess {
    std::size_t element = 0;  // its place in the element list
    std::string field;        // the element's name
    long long iid = 0;        // 0 for a field that stays unbound (never, or cleared before)
    std::string attrName;
    double confidence = 0;
    bool applied = false;     // sure enough to bind
    bool never = false;       // a field never bound by guess (a trap, an account change...)
    bool remembered = false;  // what the user bound or cleared before decided
    // What led to it, for the element's tool tip (sure or unsure, and the words).
    std::string tip;
    // The element is a radio group or list that sent nothing: applying the guess chose it,
    // so that it sends the attribute's value. Clearing the guess undoes that.
    bool chose = false;
    bool Offered() const { return iid != 0 && !applied; }
};

// Proposes an attribute for every element that is open (open[i]; all when open is empty)
// from its facts (facts[i]) and applies the proposals that are sure enough; the bindings the
// user made by hand before (remembered) come first. An open element that carries an earlier
// guess is proposed for again: it takes the new guess or loses the binding. Elements that
// are not open are left as they are. Returns the proposals made, in the elements' order,
// with the fields that stay unbound for a reason of their own (never, or cleared before).
std::vector<Guess> GuessBindings(std::vector<TWElement> &elements,
                                 const std::vector<FieldFacts> &facts,
                                 const std::vector<TempletAttribute> &attributes,
                                 const std::vector<bool> &open = {},
                                 const RememberedBindings *remembered = nullptr);

// What the page said about a stored element, as the proposals read it.
FieldFacts FactsOfElement(const TWElement &element);

// Binds the element to the offered attribute as the user's own choice (not a guess).
void AcceptOffer(TWElement &element, const Guess &guess);

// The names of the elements bound by guess, in their order.
std::vector<std::string> GuessedNames(const std::vector<const TWElement *> &elements);

// The question before guesses are stored: "3 fields are bound by guess (nickname, email,
// description). Keep the guesses?"; at most a few names, then how many more.
std::string KeepGuessesQuestion(const std::vector<std::string> &names);

// Whether the element's binding is a guess not yet accepted.
bool IsGuessed(const TWElement &element);
// Keeps the guessed binding as the user's own.
void AcceptGuess(TWElement &element);
// Removes the guessed binding: the element sends its own value again, and nothing when
// the guess had chosen it (guess.chose).
void ClearGuess(TWElement &element);
void ClearGuess(TWElement &element, const Guess &guess);

// What the website dialog says about the guesses of its element list: how many bindings are
// guessed, then the proposals not applied ("field → Attribute (62%)"); "" when there is
// neither.
std::string GuessesNote(int guessed, const std::vector<Guess> &offered);

// A proposal's line for its element's tool tip.
std::string GuessTip(const Guess &guess);
