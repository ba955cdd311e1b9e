#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct PageForm;

// Which image of a form is its validation image, and which field takes its characters, so
// that a learned form asks the user for them during a run instead of sending the field
// empty.

struct ImageCode {
    std::size_t element = 0;  // the field, by its index in the form's elements
    std::string image;        // the image's address (http or https)
};

// Found when exactly one field asks for an image's characters (by its label, name and the
// rest, as the binding proposals read them) and one image of the form is the validation
// image: the only one whose address, alternative text, id or class names it so ("captcha",
// "verification", "security code"...), or else the form's only image.
std::optional<ImageCode> FindImageCode(const PageForm &form);
