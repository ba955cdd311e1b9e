#pragma once

#include <QDialog>
#include <string>

#include "app/bytetext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// True when "http://" or "https://" occurs anywhere in the address (any letter case).
bool HasWebScheme(const std::string &address);

// "" when the expression can be run by the shared RegEx object, else what is wrong with it.
std::string ExpressionError(const std::string &expression);

// Enters or edits one web-form URL: its page address or its action URL, submit form or
// follow link, and its action type. Adding: SetIsAction(false), exec(), read URL, Method,
// ActType. Editing: SetURL, SetActType, SetAction, SetMethod, exec(), then read IsAction
// first: the edit's text is the action URL when it is true, the page address otherwise.
// Both ways, OkText and FailText are the URL's optional success check.
class TfrmURL : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmURL(QWidget *owner = nullptr);

    std::string URL() const;
    void SetURL(const std::string &url);
    std::string Action() const;
    void SetAction(const std::string &action);
    bool IsAction() const;
    void SetIsAction(bool enabled);
    // urls.met: 3 for "Click Link"; else the given method if it is 1 or 2, else 0.
    int Method() const;
    void SetMethod(int method);
    // urls.tag: 1 "Commonly", 2 "User Registry", 3 "User Login".
    int ActType() const;
    void SetActType(int actType);
    // The success check: regular expressions, letter case ignored; "" for none.
    std::string OkText() const;
    void SetOkText(const std::string &text);
    std::string FailText() const;
    void SetFailText(const std::string &text);

    QLabel *lblNote;
    QLabel *lblURL;
    QLineEdit *edtURL;
    QComboBox *cbMethod;
    QComboBox *cbActType;
    QLabel *lblCheck;
    QLineEdit *edtOkText;
    QLineEdit *edtFailText;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QCheckBox *cbAction;

    void cbActionClick();
    void btnOKClick();

  private:
    std::string url_;
    std::string action_;
    int method_ = 0;
    KeptText shown_;  // whichever of the two addresses edtURL shows
    KeptText okText_;
    KeptText failText_;
};
