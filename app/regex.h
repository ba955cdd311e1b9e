#pragma once

#include <memory>
#include <string>
#include <vector>

// The shared regular-expression object: Perl syntax (PCRE2) over byte strings.
// Modifiers as fields; a user assigns the expression right before executing it and
// reads the sub-matches at once.
class RegularExpression {
  public:
    RegularExpression();
    ~RegularExpression();
    RegularExpression(const RegularExpression &) = delete;
    RegularExpression &operator=(const RegularExpression &) = delete;

    bool ModifierI = false;  // case-insensitive
    bool ModifierS = true;   // "." matches line breaks too
    bool ModifierG = true;   // greedy quantifiers unless followed by "?"
    bool ModifierM = false;  // "^" and "$" at line breaks too
    bool ModifierX = false;  // free-spacing syntax

    void SetExpression(const std::string &expression);
    const std::string &Expression() const { return expression_; }

    // Searches the input from its start. Throws std::runtime_error on a bad expression.
    bool Exec(const std::string &input);
    // Searches again after the end of the last match.
    bool ExecNext();

    int SubExprMatchCount() const;   // number of groups in the last match
    std::string Match(int n) const;  // text of group n (0 is the whole match), "" when unset
    int MatchPos(int n) const;       // 1-based position of group n, -1 when unset
    int MatchLen(int n) const;       // length of group n, -1 when unset
    // The number of the group named name ("(?<item>...)"), -1 when the expression has none.
    int GroupNumber(const std::string &name) const;

  private:
    bool Search(std::size_t from);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string expression_;
    std::string input_;
    std::vector<long long> ovector_;  // start,end pairs; -1 when unset
};

// The one shared regular-expression object, created at start-up with ModifierI on.
extern std::unique_ptr<RegularExpression> RegEx;
