/*
 * Finds an attribute's value or an http address in a text with PCRE2 expressions. Match and
 * HttpScheme fetch a compiled expression from a cache keyed by its text, run it, and read the
 * offsets from one shared match block. Each run overwrites that block, so offsets must be read
 * before the next run, and one object must not serve two threads at once.
 */
#include "extract/attrexpr.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <stdexcept>

namespace {

struct CodeDeleter {
    void operator()(pcre2_code *c) const { pcre2_code_free(c); }
};
struct DataDeleter {
    void operator()(pcre2_match_data *d) const { pcre2_match_data_free(d); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

Code Compile(const std::string &expression) {
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                      PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &err, &offset, nullptr);
    if (!code)
        throw std::runtime_error("bad expression " + expression);
    // Compiled to machine code where PCRE2 can: same results, much faster on long texts.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return Code(code);
}

}  // namespace

struct AttrExprs::Impl {
    std::map<std::string, Code> codes;
    std::unique_ptr<pcre2_match_data, DataDeleter> data{pcre2_match_data_create(4, nullptr)};

    pcre2_code *Get(const std::string &expression) {
        auto it = codes.find(expression);
        if (it == codes.end())
            it = codes.emplace(expression, Compile(expression)).first;
        return it->second.get();
    }

    // Offsets of group n after a match, or false when it did not match.
    bool Run(pcre2_code *code, std::string_view subject) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), 0, 0, data.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return false;
        // Other negative codes, such as a match limit reached, must not pass for an absent
        // attribute.
        if (rc < 0)
            throw std::runtime_error("PCRE2 gave up: " + std::to_string(rc));
        return true;
    }
};

AttrExprs::AttrExprs() : impl_(std::make_unique<Impl>()) {}
AttrExprs::~AttrExprs() = default;

// Group 1 is the opening quote or empty, group 2 the shortest value up to the same quote.
// Unquoted, \1 matches nothing, so only the blank demanded by ValueEnd::Blank makes group 2 grow.
std::string AttrExprs::Expression(std::string_view word, ValueEnd end) {
    return R"(\s+.*?)" + std::string(word) + R"(\s*=\s*(["']?)(.*?)\1)" +
           (end == ValueEnd::Blank ? R"(\s+)" : "");
}

std::optional<std::string> AttrExprs::Match(std::string_view attrs, std::string_view word,
                                            ValueEnd end) {
    // The added blanks satisfy the \s+ at either end: value=abc becomes " value=abc ", where group
    // 2 spans offsets 7 to 10.
    const std::string subject = " " + std::string(attrs) + " ";
    if (!impl_->Run(impl_->Get(Expression(word, end)), subject))
        return std::nullopt;
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(impl_->data.get());
    if (ov[4] == PCRE2_UNSET)
        return std::string();
    return subject.substr(ov[4], ov[5] - ov[4]);
}

SchemeHit AttrExprs::HttpScheme(std::string_view text) {
    if (!impl_->Run(impl_->Get("https?://"), text))
        return {};
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(impl_->data.get());
    return {ov[0], ov[1] - ov[0]};
}
