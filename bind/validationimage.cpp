#include "bind/validationimage.h"

#include <string_view>
#include <vector>

#include "bind/bindingproposal.h"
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
        const std::string lower = AsciiLowered(*text);
        // "captcha" inside a word too: "kcaptcha.php", "securimage_captcha".
        if (lower.find("captcha") != std::string::npos)
            return true;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= lower.size(); ++i) {
            const bool letter = i < lower.size() && lower[i] >= 'a' && lower[i] <= 'z';
            if (letter)
                continue;
            const std::string_view word(lower.data() + start, i - start);
            for (std::string_view w : kWords)
                if (word == w)
                    return true;
            start = i + 1;
        }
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
        if (!IsWebAddress(image.src))
            continue;
        all.push_back(&image);
        if (NamedAsValidation(image))
            named.push_back(&image);
    }
    const FormImage *chosen = named.size() == 1                  ? named.front()
                              : named.empty() && all.size() == 1 ? all.front()
                                                                 : nullptr;
    if (!chosen)
        return std::nullopt;
    return ImageCode{*field, chosen->src};
}
