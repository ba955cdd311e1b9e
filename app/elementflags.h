#pragma once

// The bits of an element's flags (nves.flg), counted from 1 for the lowest as GetBit does.
inline constexpr int kFlagPredef = 6;     // the value is a templet attribute's
inline constexpr int kFlagOnImage = 7;    // the value is read off a validation image
inline constexpr int kFlagLive = 8;       // the value is taken from the live page
inline constexpr int kFlagToggle = 9;     // a check box or radio group: sent only when on
inline constexpr int kFlagOn = 10;        // ticked, or an option chosen
inline constexpr int kFlagSubmitter = 11; // one of the form's submit buttons: sent when pressed
inline constexpr int kFlagPressed = 12;   // the button pressed
