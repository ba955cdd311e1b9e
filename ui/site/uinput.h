#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "app/bytetext.h"
#include "records/elementnotes.h"
#include "records/siterecords.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// True when an image value starts with "http://" or "https://", in any letter case.
bool IsImageURL(const std::string &val);

// Edits the value side of one form element: typed by hand, taken from a templet attribute,
// or read off a validation image; for a select or radio group, which option is sent; for a
// check box, a radio group or a submit button, whether it is sent (ticked, chosen, pressed);
// for a file, the path of the file on this computer. The caller sets IsPredef, IsValOnImg,
// IsSelect (and the kind's extras: IsPassword, IsFile, SendMark, Meaning), loads the
// attributes and (for an element with options) the options, then sets Nam, Val and IID,
// shows the dialog and on Accepted reads Nam, IsPredef, IsValOnImg, IsLive, SendOn and
// either VNam and IID or Val.
// Nothing is written to the database here.
class TfrmInput : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmInput(QWidget *owner = nullptr);

    std::string Nam() const;
    void SetNam(const std::string &nam);
    std::string Val() const;
    void SetVal(const std::string &val);
    std::int64_t IID() const;
    void SetIID(std::int64_t iid);
    std::string VNam() const;
    bool IsPredef() const;
    void SetIsPredef(bool on);
    bool IsValOnImg() const;
    void SetIsValOnImg(bool on);
    // The value is taken from the live page at run time (flag bit 8).
    bool IsLive() const;
    void SetIsLive(bool on);
    bool IsSelect() const { return isSelect_; }
    void SetIsSelect(bool on);
    // A password element: the typed value shows as dots until "Show" is checked.
    void SetIsPassword(bool on);
    // A file element: the value is the path of a file on this computer, chosen with
    // "Browse..." or typed.
    void SetIsFile(bool on);
    bool IsFile() const { return isFile_; }
    // What decides whether the element is sent, and whether it is (ticked, chosen, pressed).
    // Choosing an option of a radio group or select that sends nothing makes it send.
    void SetSendMark(SendMark mark, bool on);
    bool SendOn() const;
    // What the page says the field means: its label (else aria-label, placeholder or title)
    // is shown under the name, all of it in the tool tip.
    void SetMeaning(const ElementMeaning &meaning);
    // The control has no name: the field shows the selector that finds it in the page.
    void SetIsSelector(bool on);

    // The attributes of templet tid (nothing when tid is not above 0), on dm->qryN.
    void LoadAttributes(std::int64_t tid);
    // The stored options of element eid, on dm->qryM.
    void LoadOptions(std::int64_t eid);
    // One option held in memory: shown text and value.
    void AddOption(const std::string &onam, const std::string &oval);

    QLabel *lblNote;
    QLabel *lblTitOne;
    QLineEdit *edtNam;
    QLabel *lblTitLabel;
    QLabel *lblLabel;
    QRadioButton *rbCustom;
    QComboBox *cbCustom;
    QRadioButton *rbPre;
    QComboBox *cbPre;
    QCheckBox *cbImage;
    QCheckBox *cbLive;
    QCheckBox *cbShow;
    QPushButton *btnBrowse;
    QCheckBox *cbSend;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void rbPreClick();
    void cbImageClick();
    void cbShowClick();
    void btnBrowseClick();
    void btnOKClick();

  protected:
    // The value's field takes the focus: the name is only shown.
    void showEvent(QShowEvent *event) override;

  private:
    // The chosen option, when the box shows it as it is listed.
    int ChosenOption() const;
    // Adds one entry to a combo box without making it the chosen one; returns its position.
    static int AppendEntry(QComboBox *box, const QString &text);

    bool isSelect_ = false;
    bool isPassword_ = false;
    bool isFile_ = false;
    SendMark sendMark_ = SendMark::None;
    std::vector<std::string> optVals_;  // parallel to the entries of cbCustom
    KeptText nam_;
    KeptText custom_;
};
