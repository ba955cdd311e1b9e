#pragma once

// Bit helpers for every flag column; bits are counted from 1 for the lowest.

// True when bit n of value is set: GetBit(v, 1) tests the value 1, GetBit(v, 6) the value 32.
constexpr bool GetBit(long long value, int n) {
    return ((value >> (n - 1)) & 1) == 1;
}

// value with bit n set (on) or cleared (off); the other bits are kept.
constexpr long long SetBit(long long value, int n, bool on) {
    const long long mask = 1LL << (n - 1);
    return on ? (value | mask) : (value & ~mask);
}

// count bits of value starting at bit n, as a number: GetBits(flg, 1, 5) is flg and 31.
constexpr long long GetBits(long long value, int n, int count) {
    return (value >> (n - 1)) & ((1LL << count) - 1);
}

// Action types of a URL (urls.tag). ClickLink exists only as a label.
enum TActType : int { FormSubmit = 1, RegUser = 2, UserLogin = 3, ClickLink = 4 };
