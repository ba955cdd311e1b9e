// "Action > Run Options...": the settings a run takes, kept per user, the password never.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include "app/msgbox.h"
#include "app/udm.h"
#include "tests/support/dbfixture.h"
#include "tests/ui/main/mainfixture.h"
#include "ui/main/runoptionsdialog.h"
#include "ui/main/umain.h"

namespace {

// Runs test on the dialog once it is open.
void WithDialog(const std::function<void(TfrmRunOptions *)> &test) {
    QTimer::singleShot(0, [test] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dlg = qobject_cast<TfrmRunOptions *>(w); dlg && dlg->isVisible()) {
                test(dlg);
                return;
            }
        }
        ADD_FAILURE() << "no Run Options dialog";
    });
}

TEST(RunOptions, ChosenInTheDialogKeptPerUserWithoutThePassword) {
    TestDatabase db;
    QSettings().remove("run");
    TfrmMain frm;
    EXPECT_EQ(frm.Options().atATime, 8);

    // A proxy that is no address is refused in the dialog's note.
    WithDialog([](TfrmRunOptions *dlg) {
        dlg->edtProxy->setText("proxy.example:3128");
        dlg->findChild<QPushButton *>("btnOK")->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_NE(dlg->lblNote->text().indexOf("must start with"), -1)
            << dlg->lblNote->text().toStdString();
        dlg->spAtATime->setValue(3);
        dlg->edtProxy->setText("http://proxy.example:3128");
        dlg->edtProxyUser->setText("me");
        dlg->edtProxyPassword->setText("s3cret");
        dlg->spRetries->setValue(1);
        dlg->findChild<QPushButton *>("btnOK")->click();
    });
    MsgBoxTesting::TakeShown();
    frm.miRunOptions->trigger();
    // Without a desktop's secret store (as in the tests) the password is kept in memory, and
    // the user is told where a scheduled run finds it.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const auto shown = MsgBoxTesting::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.indexOf("could not be kept in the desktop's secret store"), -1);
        EXPECT_NE(shown[0].cause.indexOf("--proxy-password-file"), -1);
    }

    EXPECT_EQ(frm.Options().atATime, 3);
    EXPECT_EQ(frm.Options().ProxyAddress(), "http://me:s3cret@proxy.example:3128");
    // Every request of the program takes them at once, not only the next run.
    EXPECT_EQ(dm->net.Settings().proxy, "http://me:s3cret@proxy.example:3128");
    EXPECT_EQ(dm->net.Settings().retry.delays.size(), 1u);
    const RunOptions saved = RunOptions::Load();
    EXPECT_EQ(saved.atATime, 3);
    EXPECT_EQ(saved.proxy, "http://proxy.example:3128");
    EXPECT_EQ(saved.proxyUser, "me");
    EXPECT_EQ(saved.proxyPassword, "");
    EXPECT_EQ(saved.retries, 1);
    EXPECT_EQ(saved.Apply({}).retry.delays.size(), 1u);
    for (const QString &key : QSettings().allKeys())
        EXPECT_EQ(QSettings().value(key).toString().indexOf("s3cret"), -1) << key.toStdString();
    QSettings().remove("run");
}

// What the network library could not use is refused in the dialog, by that library's own
// rules; a file of certificate authorities must be readable. Options from the settings file
// that can not be used stop a run before anything is sent, and say why.
TEST(RunOptions, WhatCanNotBeUsedIsRefusedAndNeverPassedOver) {
    TestDatabase db;
    QSettings().remove("run");
    TfrmMain frm;
    const struct {
        const char *proxy, *caFile, *note;
    } refused[] = {
        {"http://[v1.fe]:3128", "", "the proxy address is not valid"},
        {"", "/no/such/ca.pem", "The certificate authorities file /no/such/ca.pem can not be read"},
        {"", "/", "The certificate authorities file / is not a file"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.note);
        WithDialog([&](TfrmRunOptions *dlg) {
            dlg->edtProxy->setText(c.proxy);
            dlg->edtCaFile->setText(c.caFile);
            dlg->findChild<QPushButton *>("btnOK")->click();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_NE(dlg->lblNote->text().indexOf(c.note), -1)
                << dlg->lblNote->text().toStdString();
            dlg->reject();
        });
        frm.miRunOptions->trigger();
    }

    // The same from a settings file written by hand.
    QSettings().setValue("run/proxy", "http://[v1.fe]:3128");
    MsgBoxTesting::Enable();
    const long long tid = mainfixture::AddTemplet("T", 1);
    mainfixture::AddSite(tid, "Site");
    const long long pid = mainfixture::AddProduct(tid, "P");
    TfrmMain edited;
    ASSERT_EQ(edited.Current().pid, pid);
    edited.miSubmit->trigger();
    const auto shown = MsgBoxTesting::TakeShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "The run was not started.");
    EXPECT_NE(shown.back().cause.indexOf("can not be used"), -1)
        << shown.back().cause.toStdString();
    EXPECT_EQ(mainfixture::Count("select count(*) from logs"), 0);
    QSettings().remove("run");
}

}  // namespace
