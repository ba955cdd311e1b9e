#include "ui/main/answerdialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/bytetext.h"
#include "app/help.h"
#include "engine/answertext.h"
#include "records/sitetext.h"

AnswerDialog::AnswerDialog(const QString &siteName, const StoredAnswer &answer, QWidget *owner)
    : QDialog(owner) {
    setObjectName("frmAnswer");
    setWindowTitle("Answer of " + siteName);

    QString facts;
    for (const auto &[name, value] : AnswerFacts(answer)) {
        if (name == "New item")
            continue;
        facts += "<tr><td><b>" + QString::fromStdString(name).toHtmlEscaped() + ":</b></td><td>" +
                 DecodeText(value).toHtmlEscaped() + "</td></tr>";
    }
    lblFacts = new QLabel("<table>" + facts + "</table>", this);
    lblFacts->setObjectName("lblFacts");
    lblFacts->setTextFormat(Qt::RichText);
    lblFacts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFacts->setAccessibleDescription("Address, status, time and class of the answer");

    // Only a web address becomes a link; it opens in the desktop's browser.
    lblItem = new QLabel(this);
    lblItem->setObjectName("lblItem");
    const QString item = DecodeText(answer.cls.item);
    if (IsWebAddress(item)) {
        lblItem->setText("<b>New item:</b> <a href=\"" + item.toHtmlEscaped() + "\">" +
                         item.toHtmlEscaped() + "</a>");
        lblItem->setTextFormat(Qt::RichText);
        lblItem->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
        lblItem->setAccessibleName("New item: " + item);
        connect(lblItem, &QLabel::linkActivated, this, [this](const QString &link) {
            if (openUrl && IsWebAddress(link))
                openUrl(QUrl(link));
        });
    } else {
        lblItem->setVisible(false);
    }

    edtText = new QPlainTextEdit(this);
    edtText->setObjectName("edtText");
    edtText->setReadOnly(true);
    edtText->setPlainText(DecodeText(AnswerPageText(answer)));
    edtText->setAccessibleName("The answer page's text");
    edtText->setMinimumSize(560, 320);

    btnHelp = new QPushButton("&Help", this);
    btnHelp->setObjectName("btnHelp");
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(btnHelp);
    row->addStretch(1);
    row->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFacts);
    layout->addWidget(lblItem);
    layout->addWidget(edtText, 1);
    layout->addLayout(row);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic("answer.html"); });
    AddHelpKey(this, [] { ShowHelpTopic("answer.html"); });
    btnClose->setFocus();
}
