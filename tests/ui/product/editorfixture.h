#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>

#include "app/msgbox.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/product/productfixture.h"

namespace productfixture {

// The editors' window tests: a temp database holding the user templet Users with its user
// alice. A test starts with no message box recorded and must take every box it causes.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MsgBoxTesting::TakeShown();
        users = AddTemplet("Users", 2);
        alice = AddProduct(users, "alice");
    }
    void TearDown() override { EXPECT_TRUE(MsgBoxTesting::TakeShown().empty()); }

    TestDatabase db;
    long long users = 0, alice = 0;
};

// Takes the message boxes shown so far: exactly one, the Yes/No question titled "Confirm"
// that says text.
inline void ExpectConfirmAsked(const char *text) {
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].title, "Confirm");
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
}

}  // namespace productfixture
