#pragma once

// The bits of a stored element's flags (nves.flg), counted from 1 for the lowest as GetBit
// counts them. Bits 1 to 5 hold the kind (an index into the kind names).
inline constexpr int kElementKindBits = 5;

enum ElementFlagBit : int {
    kFlagPreDefined = 6,  // the value is a templet attribute's
    kFlagOnImage = 7,     // the value is read off a validation image
    kFlagLive = 8,        // the value is taken from the live page when the form is sent
    kFlagToggle = 9,      // a check box or a radio group: sent only when kFlagOn is set
    kFlagOn = 10,         // the check box is ticked / the radio group has a chosen option
    kFlagSubmitter = 11,  // one of the form's submit buttons: sent only when kFlagPressed is set
    kFlagPressed = 12,    // the submit button that is pressed
    kFlagGuessed = 13,    // the bound attribute was proposed by the field's meaning, not chosen
    // Browser websites: the name is a selector that finds a control without a name in the
    // live page; a plain request never sends it.
    kFlagSelector = 14,
    // Browser websites: a button pressed at this place in the list before the fields after it
    // (the button that opens the form, a wizard's "Next"); a plain request never sends it.
    kFlagStep = 15,
};

// The flag value with bit n set.
constexpr long long FlagMask(int bit) {
    return 1LL << (bit - 1);
}
