#pragma once

#include <string>
#include <string_view>
#include <vector>

// What hides an element of a page from the people who read it: the declarations of its
// style attribute or of a style sheet's rule, and the class names frameworks hide with.

// Whether declarations hide an element or put it where nobody sees it: display none,
// visibility hidden, no opacity, far off the screen, no height or width with what overflows
// hidden, or clipped to nothing.
bool StyleHides(std::string_view declarations);

// Whether a class name (any letter case) hides what it is given to in the common
// frameworks, or marks a trap for robots ("honeypot").
bool IsHidingClass(std::string_view name);

// The class names (in lower case) and ids that a style sheet's rules hide outright: rules
// at its top level (one inside @media hides on some screens only) whose selector ends in
// one class or one id. At most 256 of each are kept.
void ReadHidingRuleNames(std::string_view css, std::vector<std::string> &classes,
                         std::vector<std::string> &ids);
