/*
 * Pairs a form's one validation-code field with the image that shows the code. FindImageCode looks
 * for the field first, then gathers the form's web images, with those named as validation in a
 * list of their own, and decides by the sizes of the two lists. Where the field or the image is
 * ambiguous there is no result rather than a guess.
 */
#include "bind/validationimage.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "bind/bindingproposal.h"
#include "bind/fieldwords.h"
#include "extract/ascii.h"
#include "extract/formscan.h"

namespace {

bool IsWebAddress(const std::string &url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Whether one of the texts holds a word that validation images are named by.
bool NamedAsValidation(const FormImage &image) {
    static constexpr std::string_view kWords[] = {
        "captcha", "verify",   "verification", "validation", "validate", "security", "secure",
        "seccode", "antispam", "antibot",      "human",      "code",     "turing",   "challenge"};
    for (const std::string *text : {&image.src, &image.alt, &image.id, &image.cls}) {
        // "captcha" inside a word too: "kcaptcha.php", "securimage_captcha".
        if (AsciiLowered(*text).find("captcha") != std::string::npos)
            return true;
        // PlainWords splits at capitals and lower-cases, so "secCode" gives "sec" and "code" and
        // matches on "code".
        for (const std::string &word : PlainWords(*text))
            if (std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords))
                return true;
    }
    return false;
}

}  // namespace

std::optional<ImageCode> FindImageCode(const PageForm &form) {
    std::optional<std::size_t> field;
    for (std::size_t i = 0; i < form.elements.size(); ++i) {
        if (!IsValidationCode(FactsOf(form.elements[i])))
            continue;
        if (field)
            return std::nullopt;  // two: which one takes which image is not known
        field = i;
    }
    if (!field)
        return std::nullopt;
    std::vector<const FormImage *> named, all;
    for (const FormImage &image : form.images) {
        // Images with other addresses, such as relative ones, are not counted, so they cannot make
        // the choice ambiguous.
        if (!IsWebAddress(image.src))
            continue;
        all.push_back(&image);
        if (NamedAsValidation(image))
            named.push_back(&image);
    }
    // A logo beside one named image gives the named one; two named images, or two with none named,
    // give nothing.
    const FormImage *chosen = named.size() == 1                  ? named.front()
                              : named.empty() && all.size() == 1 ? all.front()
                                                                 : nullptr;
    if (!chosen)
        return std::nullopt;
    return ImageCode{*field, chosen->src};
}
