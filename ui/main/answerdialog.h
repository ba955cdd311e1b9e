#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

#include "records/answerrecords.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Show Answer" of the website list: the answer a website gave to the product's last
// submission, as its text (nothing of the page runs or loads), with its address, status,
// time and class, and the new item it links to as a link.
class AnswerDialog : public QDialog {
    Q_OBJECT
  public:
    AnswerDialog(const QString &siteName, const StoredAnswer &answer, QWidget *owner = nullptr);

    // Opens the new item's address; the main window's opener.
    std::function<void(const QUrl &)> openUrl;

    QLabel *lblFacts;
    QLabel *lblItem;  // hidden without a new item
    QPlainTextEdit *edtText;
    QPushButton *btnClose;
    QPushButton *btnHelp;
};
