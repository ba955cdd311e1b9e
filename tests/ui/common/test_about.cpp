// The About box: its content, its closing rules and its links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <functional>
#include <vector>

#include "ui/common/uabout.h"

namespace {

TEST(About, ContentAndLayout) {
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(405, 215));
    EXPECT_EQ(about.lblVersion->text(), "Quillmate version 1.0.3.821");
    EXPECT_EQ(about.lblMail->text(), AboutSettings::kSupportMail);
    EXPECT_EQ(about.lblWebsite->text(), AboutSettings::kMakerWebsite);
    EXPECT_EQ(about.imgBanner->geometry(), QRect(0, 0, 405, 80));
    EXPECT_EQ(about.imgBanner->pixmap().size(), QSize(405, 80));
    int top = 80;
    for (QLabel *label : {about.lblVersion, about.lblMail, about.lblWebsite}) {
        EXPECT_EQ(label->x(), 112);
        EXPECT_GT(label->y(), top);
        top = label->y();
    }
}

TEST(About, ClosesOnEscapeAndOnTheBackgroundOnly) {
    struct Case {
        const char *name;
        std::function<void(TfrmAbout &)> act;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", [](TfrmAbout &a) { QTest::keyClick(&a, Qt::Key_Escape); }, true},
        {"other key", [](TfrmAbout &a) { QTest::keyClick(&a, Qt::Key_A); }, false},
        {"Enter", [](TfrmAbout &a) { QTest::keyClick(&a, Qt::Key_Return); }, false},
        {"background left of the labels",
         [](TfrmAbout &a) { QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(20, 150)); }, true},
        {"background bottom right",
         [](TfrmAbout &a) { QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(400, 210)); }, true},
        {"banner", [](TfrmAbout &a) { QTest::mouseClick(a.imgBanner, Qt::LeftButton); }, false},
        {"version label", [](TfrmAbout &a) { QTest::mouseClick(a.lblVersion, Qt::LeftButton); },
         false},
        {"mail link", [](TfrmAbout &a) { QTest::mouseClick(a.lblMail, Qt::LeftButton); }, false},
        {"web link", [](TfrmAbout &a) { QTest::mouseClick(a.lblWebsite, Qt::LeftButton); }, false},
    };
    for (const auto &c : cases) {
        TfrmAbout about;
        std::vector<QUrl> opened;
        about.openUrl = [&](const QUrl &url) { opened.push_back(url); };
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        c.act(about);
        EXPECT_EQ(!about.isVisible(), c.closes) << c.name;
    }
}

TEST(About, LinksUnderlineOnHoverAndOpenTheirAddresses) {
    TfrmAbout about;
    std::vector<QUrl> opened;
    about.openUrl = [&](const QUrl &url) { opened.push_back(url); };
    about.show();
    for (QLabel *link : {about.lblMail, about.lblWebsite}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(link, &enter);
        EXPECT_TRUE(link->font().underline());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
        QTest::mouseClick(link, Qt::LeftButton);
    }
    QTest::mouseClick(about.lblMail, Qt::RightButton);  // only the left button opens
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QString("mailto:") + AboutSettings::kSupportMail));
    EXPECT_EQ(opened[1], QUrl(AboutSettings::kMakerWebsite));
    EXPECT_TRUE(about.isVisible());
}

}  // namespace
