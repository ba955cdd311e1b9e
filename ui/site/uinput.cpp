#include "ui/site/uinput.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>
#include <utility>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "app/regex.h"
#include "app/udm.h"
#include "records/siteread.h"
#include "ui/common/filechooser.h"

namespace {
// Entries of cbPre carry the attribute id and the undecoded name beside the shown text, so VNam
// can return the stored bytes instead of encoding the display text again.
constexpr int kIidRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

QByteArray Bytes(const std::string &s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

bool IsImageURL(const std::string &val) {
    RegEx->SetExpression("(?i)https?://");
    return RegEx->Exec(val) && RegEx->MatchPos(0) == 1;
}

TfrmInput::TfrmInput(QWidget *owner) : QDialog(owner) {
    setWindowTitle("Please enter...");

    lblNote = new QLabel("Please enter field name/value:", this);
    lblNote->setObjectName("lblNote");
    lblTitOne = new QLabel("Field name:", this);
    lblTitOne->setObjectName("lblTitOne");
    edtNam = new QLineEdit(this);
    edtNam->setObjectName("edtNam");
    edtNam->setReadOnly(true);
    lblTitOne->setBuddy(edtNam);
    rbCustom = new QRadioButton("Custom:", this);
    rbCustom->setObjectName("rbCustom");
    rbCustom->setToolTip("Value entered by hand");
    rbCustom->setChecked(true);
    cbCustom = new QComboBox(this);
    cbCustom->setObjectName("cbCustom");
    cbCustom->setEditable(true);
    cbCustom->setInsertPolicy(QComboBox::NoInsert);
    rbPre = new QRadioButton("Pre-def:", this);
    rbPre->setObjectName("rbPre");
    rbPre->setToolTip("Value from pre-defined produt");
    cbPre = new QComboBox(this);
    cbPre->setObjectName("cbPre");
    cbPre->setEnabled(false);
    cbImage = new QCheckBox("Value on an image", this);
    cbImage->setObjectName("cbImage");
    cbLive = new QCheckBox("Take the value from the page at run time", this);
    cbLive->setObjectName("cbLive");
    cbLive->setToolTip(
        "Per-session values such as security tokens go stale; the page is read "
        "again right before the form is sent");
    cbShow = new QCheckBox("Show", this);
    cbShow->setObjectName("cbShow");
    cbShow->setToolTip("Show the password in clear");
    cbShow->setVisible(false);
    lblTitLabel = new QLabel("Label:", this);
    lblTitLabel->setObjectName("lblTitLabel");
    lblLabel = new QLabel(this);
    lblLabel->setObjectName("lblLabel");
    lblLabel->setTextFormat(Qt::PlainText);
    lblLabel->setWordWrap(true);
    lblTitLabel->setVisible(false);
    lblLabel->setVisible(false);
    btnBrowse = new QPushButton("Browse...", this);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setAutoDefault(false);
    btnBrowse->setToolTip("Choose the file to upload");
    btnBrowse->setVisible(false);
    cbSend = new QCheckBox(this);
    cbSend->setObjectName("cbSend");
    cbSend->setVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(lblTitOne, 0, 0);
    grid->addWidget(edtNam, 0, 1);
    grid->addWidget(lblTitLabel, 1, 0);
    grid->addWidget(lblLabel, 1, 1);
    grid->addWidget(rbCustom, 2, 0);
    grid->addWidget(cbCustom, 2, 1);
    grid->addWidget(cbShow, 2, 2);
    grid->addWidget(btnBrowse, 2, 3);
    grid->addWidget(rbPre, 3, 0);
    grid->addWidget(cbPre, 3, 1);
    grid->addWidget(cbSend, 4, 1);
    grid->addWidget(cbImage, 5, 1);
    grid->addWidget(cbLive, 6, 1);
    grid->setColumnMinimumWidth(1, 260);
    const DialogButtons buttons = AddDialogButtons(this);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabChain({edtNam, rbCustom, cbCustom, cbShow, btnBrowse, rbPre, cbPre, cbSend, cbImage,
                 cbLive, btnOK, btnCancel});
    AddHelpKey(this, [] { ShowHelpTopic("element.html"); });

    connect(rbCustom, &QRadioButton::toggled, this, &TfrmInput::rbPreClick);
    connect(rbPre, &QRadioButton::toggled, this, &TfrmInput::rbPreClick);
    connect(cbImage, &QCheckBox::toggled, this, &TfrmInput::cbImageClick);
    connect(cbShow, &QCheckBox::toggled, this, &TfrmInput::cbShowClick);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmInput::btnBrowseClick);
    // Choosing an option of a group that sends nothing means it is to send that option.
    connect(cbCustom, &QComboBox::activated, this, [this](int index) {
        if (sendMark_ == SendMark::Chosen && index >= 0)
            cbSend->setChecked(true);
    });
    // So does binding it to an attribute: the attribute's value is the option sent.
    connect(cbPre, &QComboBox::activated, this, [this](int index) {
        if (sendMark_ == SendMark::Chosen && index >= 0)
            cbSend->setChecked(true);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmInput::btnOKClick);
}

std::string TfrmInput::Nam() const {
    return nam_.Get(edtNam->text());
}

void TfrmInput::SetNam(const std::string &nam) {
    edtNam->setText(nam_.Set(nam));
}

// Returns the index into optVals_ of the option that counts as chosen, or -1 when there is none.
int TfrmInput::ChosenOption() const {
    const int i = cbCustom->currentIndex();
    if (i < 0 || i >= static_cast<int>(optVals_.size()))
        return -1;
    // In the free-text box of an image value the chosen option counts only while its text
    // is shown unchanged.
    if (cbCustom->isEditable() && cbCustom->currentText() != cbCustom->itemText(i))
        return -1;
    return i;
}

std::string TfrmInput::Val() const {
    if (rbPre->isChecked()) {
        // A pre-defined value is the attribute id as decimal text: id 12 gives "12", and no
        // selection gives an empty string.
        const int i = cbPre->currentIndex();
        return i < 0 ? std::string() : std::to_string(cbPre->itemData(i, kIidRole).toLongLong());
    }
    if (isSelect_) {
        const int i = ChosenOption();
        // The option's value is returned, not its caption: an option shown as "Red" with the value
        // "r" yields "r".
        if (i >= 0)
            return optVals_[i];
        // A select element on an image sends the typed image address.
        return cbCustom->isEditable() ? custom_.Get(cbCustom->currentText()) : std::string();
    }
    return custom_.Get(cbCustom->currentText());
}

void TfrmInput::SetVal(const std::string &val) {
    // With the pre-defined choice on, the selection belongs to SetIID, and a value passed here is
    // ignored.
    if (rbPre->isChecked())
        return;
    if (isSelect_) {
        // The options must be loaded by now. If two options share a value, the first one is
        // selected.
        const auto it = std::find(optVals_.begin(), optVals_.end(), val);
        if (it != optVals_.end()) {
            cbCustom->setCurrentIndex(static_cast<int>(it - optVals_.begin()));
            return;
        }
        // A value that no option has leaves nothing selected, so a plain select then reports an
        // empty value rather than some other option's.
        cbCustom->setCurrentIndex(-1);
        if (cbCustom->isEditable())
            cbCustom->setEditText(custom_.Set(val));
        return;
    }
    cbCustom->setEditText(custom_.Set(val));
}

// Gives 0 while the custom choice is on, even if an entry is still selected in cbPre. VNam makes
// no such check and returns that entry's name.
std::int64_t TfrmInput::IID() const {
    const int i = cbPre->currentIndex();
    return rbPre->isChecked() && i >= 0 ? cbPre->itemData(i, kIidRole).toLongLong() : 0;
}

// Works only after SetIsPredef(true) and LoadAttributes. An id that is not in the list leaves the
// selection as it was.
void TfrmInput::SetIID(std::int64_t iid) {
    if (!rbPre->isChecked())
        return;
    for (int i = 0; i < cbPre->count(); ++i) {
        if (cbPre->itemData(i, kIidRole).toLongLong() == iid) {
            cbPre->setCurrentIndex(i);
            return;
        }
    }
}

std::string TfrmInput::VNam() const {
    const int i = cbPre->currentIndex();
    return i < 0 ? std::string() : cbPre->itemData(i, kNameRole).toByteArray().toStdString();
}

bool TfrmInput::IsPredef() const {
    return rbPre->isChecked();
}

void TfrmInput::SetIsPredef(bool on) {
    (on ? rbPre : rbCustom)->setChecked(true);
    // The toggled signal fires only on a change; the direct call brings the controls in line when
    // the button was already checked. SetIsValOnImg does the same for its box.
    rbPreClick();
}

bool TfrmInput::IsValOnImg() const {
    return cbImage->isChecked();
}

void TfrmInput::SetIsValOnImg(bool on) {
    cbImage->setChecked(on);
    cbImageClick();
}

bool TfrmInput::IsLive() const {
    return cbLive->isChecked();
}

void TfrmInput::SetIsLive(bool on) {
    cbLive->setChecked(on);
}

// May be called before or after SetIsValOnImg: this looks at the image box, and cbImageClick looks
// at isSelect_.
void TfrmInput::SetIsSelect(bool on) {
    isSelect_ = on;
    // An image address is typed, also for a select element.
    cbCustom->setEditable(!on || cbImage->isChecked());
    cbShowClick();
}

void TfrmInput::SetIsPassword(bool on) {
    isPassword_ = on;
    cbShow->setVisible(on);
    cbShowClick();
}

void TfrmInput::SetIsFile(bool on) {
    isFile_ = on;
    btnBrowse->setVisible(on);
    // Brings the enabled state of the Browse button in line with the current choice.
    rbPreClick();
}

void TfrmInput::SetSendMark(SendMark mark, bool on) {
    sendMark_ = mark;
    switch (mark) {
        case SendMark::None:
            break;
        case SendMark::Ticked:
            cbSend->setText("Ticked: the check box is sent");
            break;
        case SendMark::Chosen:
            cbSend->setText("Chosen: the option above is sent");
            break;
        case SendMark::Pressed:
            cbSend->setText("Pressed: this button submits the form");
            cbSend->setToolTip(
                "Only one button of a form is pressed: choosing this one "
                "unpresses the others");
            break;
    }
    cbSend->setVisible(mark != SendMark::None);
    cbSend->setChecked(mark == SendMark::None || on);
}

bool TfrmInput::SendOn() const {
    return sendMark_ == SendMark::None || cbSend->isChecked();
}

void TfrmInput::SetIsSelector(bool on) {
    lblTitOne->setText(on ? "Selector:" : "Field name:");
    edtNam->setToolTip(on ? "The control has no name: a Browser website finds it in the page by "
                            "this selector (its id, else its place in the page)"
                          : QString());
}

void TfrmInput::SetMeaning(const ElementMeaning &meaning) {
    const std::pair<const char *, const std::string *> parts[] = {
        {"label", &meaning.label},
        {"aria-label", &meaning.arialabel},
        {"placeholder", &meaning.placeholder},
        {"title", &meaning.title},
        {"id", &meaning.id}};
    QString shown;
    QStringList tip;
    for (const auto &[what, text] : parts) {
        if (text->empty())
            continue;
        if (shown.isEmpty() && std::string_view(what) != "id")
            shown = DecodeText(*text);
        tip << QString(what) + ": " + DecodeText(*text);
    }
    lblLabel->setText(shown);
    lblLabel->setToolTip(tip.join('\n'));
    lblTitLabel->setVisible(!shown.isEmpty());
    lblLabel->setVisible(!shown.isEmpty());
}

void TfrmInput::btnBrowseClick() {
    QFileDialog dlg(this, "Choose the file to upload");
    dlg.setObjectName("dlgBrowse");
    dlg.setFileMode(QFileDialog::ExistingFile);
    KeepDialogFromReadingFiles(dlg);
    const QFileInfo current(cbCustom->currentText());
    if (!cbCustom->currentText().isEmpty() && current.dir().exists())
        dlg.setDirectory(current.dir());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty() ||
        !ChosenFileUsable(this, dlg.selectedFiles().first()))
        return;
    cbCustom->setEditText(dlg.selectedFiles().first());
}

void TfrmInput::cbShowClick() {
    // The value box makes a new line edit whenever it becomes editable again.
    if (QLineEdit *edit = cbCustom->lineEdit())
        edit->setEchoMode(isPassword_ && !cbShow->isChecked() ? QLineEdit::Password
                                                              : QLineEdit::Normal);
}

// Returns the new entry's index, which LoadAttributes needs to attach the id and name.
int TfrmInput::AppendEntry(QComboBox *box, const QString &text) {
    // A combo box chooses its first entry by itself; the caller's Val or IID chooses here.
    const int chosen = box->currentIndex();
    box->addItem(text);
    box->setCurrentIndex(chosen);
    return box->count() - 1;
}

void TfrmInput::LoadAttributes(std::int64_t tid) {
    for (const TempletAttribute &a : ReadTempletAttributes(dm->qryN, tid)) {
        const int i = AppendEntry(cbPre, DecodeText(a.name));
        cbPre->setItemData(i, QVariant::fromValue<qlonglong>(a.iid), kIidRole);
        cbPre->setItemData(i, Bytes(a.name), kNameRole);
    }
}

void TfrmInput::LoadOptions(std::int64_t eid) {
    Query &q = dm->qryM;
    q.Open("select onam,oval from opts where eid=? order by rowid", {eid});
    for (; !q.Eof(); q.Next())
        AddOption(q.Str("onam"), q.Str("oval"));
    q.Close();
}

void TfrmInput::AddOption(const std::string &onam, const std::string &oval) {
    // The combo box and optVals_ must grow in step, because ChosenOption and SetVal use one index
    // for both. An entry added to only one of them would pair captions with the wrong values.
    AppendEntry(cbCustom, DecodeText(onam));
    optVals_.push_back(oval);
}

void TfrmInput::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // the focus then stays where the user left it.
    if (!event->spontaneous())
        (rbPre->isChecked() ? cbPre : cbCustom)->setFocus();
}

// Works from the button's state alone, so it can be called at any time and repeated calls do no
// harm.
void TfrmInput::rbPreClick() {
    const bool pre = rbPre->isChecked();
    cbPre->setEnabled(pre);
    cbCustom->setEnabled(!pre);
    btnBrowse->setEnabled(!pre && !cbImage->isChecked());
}

void TfrmInput::cbImageClick() {
    if (cbImage->isChecked()) {
        // An image address is a custom value, so the choice is moved to Custom before the
        // pre-defined button is disabled; otherwise that button would stay checked with no way to
        // use it.
        rbCustom->setChecked(true);
        rbPreClick();
        rbPre->setEnabled(false);
        cbCustom->setEditable(true);
    } else {
        rbPre->setEnabled(true);
        // A select goes back to its fixed list, while other fields stay editable.
        if (isSelect_)
            cbCustom->setEditable(false);
    }
    rbPreClick();
    // Switching the box to editable creates a new line edit, which would show a password in clear
    // until the echo mode is set again.
    cbShowClick();
}

// The first check that fails explains itself in the note, moves the focus to the control concerned
// and leaves the dialog open.
void TfrmInput::btnOKClick() {
    if (edtNam->text().isEmpty()) {
        lblNote->setText("Field name cann't be empty.");
        edtNam->setFocus();
        return;
    }
    if (rbPre->isChecked() && cbPre->currentIndex() < 0) {
        lblNote->setText("Please select an item.");
        cbPre->setFocus();
        return;
    }
    // Val is tested rather than the shown text, so an unchanged option of a select is judged by
    // its stored value.
    if (cbImage->isChecked() && !IsImageURL(Val())) {
        lblNote->setText("Image URL should start with http(s)://");
        cbCustom->setFocus();
        return;
    }
    // A typed path that names no file would only fail the run; an empty one sends no file.
    if (isFile_ && !rbPre->isChecked() && !cbImage->isChecked()) {
        const QString path = cbCustom->currentText();
        // A folder is refused as well, since isFile holds only for files.
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            lblNote->setText("There is no file " + path + " on this computer.");
            cbCustom->setFocus();
            return;
        }
    }
    accept();
}
