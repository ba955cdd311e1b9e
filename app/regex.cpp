#include "app/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

std::unique_ptr<RegularExpression> RegEx;

namespace {
struct CodeDeleter {
    void operator()(pcre2_code *c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data *d) const { pcre2_match_data_free(d); }
};
}  // namespace

struct RegularExpression::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
    uint32_t compiledOptions = 0;
    std::string compiledExpression;
};

RegularExpression::RegularExpression() : impl_(std::make_unique<Impl>()) {}
RegularExpression::~RegularExpression() = default;

void RegularExpression::SetExpression(const std::string &expression) {
    expression_ = expression;
    ovector_.clear();
}

bool RegularExpression::Exec(const std::string &input) {
    input_ = input;
    return Search(0);
}

bool RegularExpression::ExecNext() {
    if (ovector_.size() < 2 || ovector_[1] < 0)
        return false;
    std::size_t from = static_cast<std::size_t>(ovector_[1]);
    // An empty match must not be found again at the same place.
    if (ovector_[0] == ovector_[1])
        ++from;
    if (from > input_.size())
        return false;
    return Search(from);
}

bool RegularExpression::Search(std::size_t from) {
    uint32_t options = 0;
    if (ModifierI)
        options |= PCRE2_CASELESS;
    if (ModifierS)
        options |= PCRE2_DOTALL;
    if (!ModifierG)
        options |= PCRE2_UNGREEDY;
    if (ModifierM)
        options |= PCRE2_MULTILINE;
    if (ModifierX)
        options |= PCRE2_EXTENDED;
    // "$" only at the very end, as in the classic engines' default.
    if (!ModifierM)
        options |= PCRE2_DOLLAR_ENDONLY;

    if (!impl_->code || impl_->compiledExpression != expression_ ||
        impl_->compiledOptions != options) {
        int err = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression_.data()),
                                         expression_.size(), options, &err, &offset, nullptr);
        if (!code) {
            PCRE2_UCHAR buf[256];
            pcre2_get_error_message(err, buf, sizeof buf);
            throw std::runtime_error("Bad regular expression \"" + expression_ +
                                     "\": " + reinterpret_cast<const char *>(buf));
        }
        impl_->code.reset(code);
        impl_->data.reset(pcre2_match_data_create_from_pattern(code, nullptr));
        impl_->compiledExpression = expression_;
        impl_->compiledOptions = options;
    }

    ovector_.clear();
    const int rc = pcre2_match(impl_->code.get(), reinterpret_cast<PCRE2_SPTR>(input_.data()),
                               input_.size(), from, 0, impl_->data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(rc, buf, sizeof buf);
        throw std::runtime_error(std::string("Regular expression failed: ") +
                                 reinterpret_cast<const char *>(buf));
    }
    const uint32_t pairs = pcre2_get_ovector_count(impl_->data.get());
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(impl_->data.get());
    for (uint32_t i = 0; i < pairs; ++i) {
        const bool set = static_cast<int>(i) < rc && ov[2 * i] != PCRE2_UNSET;
        ovector_.push_back(set ? static_cast<long long>(ov[2 * i]) : -1);
        ovector_.push_back(set ? static_cast<long long>(ov[2 * i + 1]) : -1);
    }
    return true;
}

int RegularExpression::SubExprMatchCount() const {
    return ovector_.empty() ? -1 : static_cast<int>(ovector_.size() / 2) - 1;
}

std::string RegularExpression::Match(int n) const {
    const auto i = static_cast<std::size_t>(n) * 2;
    if (n < 0 || i + 1 >= ovector_.size() || ovector_[i] < 0)
        return {};
    return input_.substr(static_cast<std::size_t>(ovector_[i]),
                         static_cast<std::size_t>(ovector_[i + 1] - ovector_[i]));
}

int RegularExpression::MatchPos(int n) const {
    const auto i = static_cast<std::size_t>(n) * 2;
    if (n < 0 || i + 1 >= ovector_.size() || ovector_[i] < 0)
        return -1;
    return static_cast<int>(ovector_[i]) + 1;
}

int RegularExpression::GroupNumber(const std::string &name) const {
    if (!impl_->code)
        return -1;
    const int n = pcre2_substring_number_from_name(impl_->code.get(),
                                                   reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    return n > 0 ? n : -1;
}

int RegularExpression::MatchLen(int n) const {
    const auto i = static_cast<std::size_t>(n) * 2;
    if (n < 0 || i + 1 >= ovector_.size() || ovector_[i] < 0)
        return -1;
    return static_cast<int>(ovector_[i + 1] - ovector_[i]);
}
