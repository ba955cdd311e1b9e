#pragma once

#include <string>
#include <vector>

#include "extract/pagescan.h"

struct FormElement;
struct PageForm;
class RememberedBindings;

// Proposes which templet attribute each field of a form takes, from what the page says about
// the field (its name, id, label, placeholder, aria-label, title, the caption beside it, its
// fieldset's legend, the texts its aria attributes name), its type and its options, with a
// confidence between 0 and 1 and the words that led to it. Fields that are never filled from
// a templet (hidden values, buttons, check boxes, validation-image, question and search
// fields, traps for robots) get no proposal, and neither do fields that change an account
// (a new password, an e-mail change): those only the user binds.

// What is known about one field.
struct FieldFacts {
    std::string name, id, label, placeholder, ariaLabel, title;
    std::string caption, legend, labelledBy, describedBy;
    int kind = 0;      // the element kind (bits 1 to 5 of its flags)
    std::string type;  // an input's type keyword ("email", "tel"...); "" when not known
    Concealment concealed = Concealment::None;
    std::string value;                 // a text field's value on the page
    std::vector<std::string> options;  // the shown texts of a select's or radio group's options
};

FieldFacts FactsOf(const FormElement &element);
// The facts of each field of a form, in the form's order.
std::vector<FieldFacts> FactsOf(const PageForm &form);

// The text a person reads as the field's name: its label, else what its aria attributes
// name, else the caption beside it; "" when the page shows none.
const std::string &ShownName(const FieldFacts &field);

// A proposal at or above this confidence is applied; the others are offered to the user.
inline constexpr double kApplyThreshold = 0.75;

// Why a field gets no proposal whatever the templet holds.
enum class NeverReason {
    None,
    Kind,           // hidden values, buttons, check boxes
    Trap,           // hidden from people, or asks to be left alone
    Image,          // takes the characters of a validation image
    Question,       // a question that proves the sender a person
    Search,         // searches the site
    AccountChange,  // a new password, an e-mail change, closing the account
};

struct BindingProposal {
    int attribute = -1;       // the index of the proposed attribute; -1 for none
    double confidence = 0;    // of the proposed attribute
    bool neverBound = false;  // a field that stays unbound whatever the templet holds
    NeverReason never = NeverReason::None;
    bool remembered = false;  // an earlier binding of the user's decided
    // What led to the proposal, for its tool tip: the words and where they stand, or the
    // user's earlier binding, or why the field stays unbound ("" when nothing was proposed).
    std::string why;
    bool Applied() const { return attribute >= 0 && confidence >= kApplyThreshold; }
};

// One proposal per field, in the fields' order. attributes are the names of the templet's
// attributes; several fields may take one attribute (a password and its confirmation). A
// field the user bound or cleared before (remembered, when given) takes that again.
std::vector<BindingProposal> ProposeBindings(const std::vector<FieldFacts> &fields,
                                             const std::vector<std::string> &attributes,
                                             const RememberedBindings *remembered = nullptr);

// Whether a field of this kind and type is never filled from a templet by its kind alone.
bool NeverBoundKind(int kind, const std::string &type);

// Whether a field stays unbound whatever the templet holds (its proposal's neverBound;
// fields that change an account need their form to be known and are not counted here).
bool NeverBound(const FieldFacts &field);

// Whether the page asks for the characters of a validation image in the field.
bool IsValidationCode(const FieldFacts &field);

// Whether the field is a trap for robots: hidden from people, or asking to be left alone.
bool IsTrap(const FieldFacts &field);

// Whether the field asks a question that proves the sender a person ("What is 3 + 4?").
bool IsPersonQuestion(const FieldFacts &field);

// The proposal's words for people: "sure" or "unsure" with what led to it.
std::string ProposalTip(const BindingProposal &proposal, const std::string &attribute);
