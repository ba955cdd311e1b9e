/*
 * Shortens a text to a byte limit without cutting through a UTF-8 character, looking only at the
 * few bytes around the cut.
 */
#include "extract/options.h"

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string CutText(std::string text, std::size_t max) {
    if (text.size() <= max)
        return text;
    std::size_t cut = max;
    if (IsContinuation(static_cast<unsigned char>(text[cut]))) {
        std::size_t lead = cut;
        while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(text[lead])))
            --lead;
        const auto c = static_cast<unsigned char>(text[lead]);
        const std::size_t len = c >= 0xF0 && c < 0xF8   ? 4
                                : c >= 0xE0 && c < 0xF0 ? 3
                                : c >= 0xC0             ? 2
                                                        : 0;
        // Only a complete character lying across the cut moves it. "aé" has three bytes; a max of
        // 2 falls on the last, lead is 1 and only "a" stays. Malformed bytes are cut at max.
        bool whole = len != 0 && lead + len > cut && lead + len <= text.size();
        for (std::size_t i = lead + 1; whole && i < lead + len; ++i)
            whole = IsContinuation(static_cast<unsigned char>(text[i]));
        if (whole)
            cut = lead;
    }
    text.resize(cut);
    return text;
}
