#pragma once

// The member account that the demo site knows from its start and that the sample
// database's user holds, so that a first "Submit Now" can log in before anyone registered.
// Sample data for a site on 127.0.0.1 only; it guards nothing.
namespace DemoAccount {
inline constexpr const char *kUserName = "demo";
inline constexpr const char *kPassword = "demo-pass";
inline constexpr const char *kEmail = "demo@example.com";
}  // namespace DemoAccount
