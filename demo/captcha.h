#pragma once

#include <string>

// Validation images: random characters drawn into a PNG picture.
namespace captcha {

// The characters an image may show: capitals and digits without the look-alikes of the
// small dot font (0/O/Q, 1/I, 2/Z, 5/S, 8/B, U/V).
inline constexpr const char *kAlphabet = "ACDEFGHJKLMNPRTUWXY34679";
inline constexpr int kLength = 5;

// kLength characters taken at random from kAlphabet.
std::string RandomText();

// A PNG picture of text (characters of kAlphabet; others are left blank) on a noisy
// background, small enough for the program's 210 by 75 picture area.
std::string DrawPng(const std::string &text);

}  // namespace captcha
