#pragma once

#include <string>
#include <vector>

struct FormElement;
struct PageForm;

// Proposes which templet attribute each field of a form takes, from what the page says about
// the field (its name, id, label, placeholder, aria-label and title) and its type, with a
// confidence between 0 and 1. Fields that are never filled from a templet (hidden values,
// buttons, check boxes, validation-image and search fields) get no proposal.

// What is known about one field.
struct FieldFacts {
    std::string name, id, label, placeholder, ariaLabel, title;
    int kind = 0;      // the element kind (bits 1 to 5 of its flags)
    std::string type;  // an input's type keyword ("email", "tel"...); "" when not known
};

FieldFacts FactsOf(const FormElement &element);
// The facts of each field of a form, in the form's order.
std::vector<FieldFacts> FactsOf(const PageForm &form);

// A proposal at or above this confidence is applied; the others are offered to the user.
inline constexpr double kApplyThreshold = 0.75;

struct BindingProposal {
    int attribute = -1;       // the index of the proposed attribute; -1 for none
    double confidence = 0;    // of the proposed attribute
    bool neverBound = false;  // a field that stays unbound whatever the templet holds
    bool Applied() const { return attribute >= 0 && confidence >= kApplyThreshold; }
};

// One proposal per field, in the fields' order. attributes are the names of the templet's
// attributes; several fields may take one attribute (a password and its confirmation).
std::vector<BindingProposal> ProposeBindings(const std::vector<FieldFacts> &fields,
                                             const std::vector<std::string> &attributes);

// Whether a field of this kind and type is never filled from a templet by its kind alone.
bool NeverBoundKind(int kind, const std::string &type);

// Whether a field stays unbound whatever the templet holds (its proposal's neverBound).
bool NeverBound(const FieldFacts &field);

// Whether the page asks for the characters of a validation image in the field.
bool IsValidationCode(const FieldFacts &field);
