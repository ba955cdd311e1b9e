#pragma once

#include <string>

// Validation images: random characters drawn into a PNG picture.
namespace captcha {

// The characters an image may show: capitals and digits without the look-alikes
// (0/O/Q, 1/I).
inline constexpr const char *kAlphabet = "ABCDEFGHJKLMNPRSTUVWXYZ23456789";
inline constexpr int kLength = 5;

// kLength characters taken at random from kAlphabet.
std::string RandomText();

// A PNG picture of text (characters of kAlphabet; others are left blank) on a noisy
// background, small enough for the program's 210 by 75 picture area.
std::string DrawPng(const std::string &text);

}  // namespace captcha
