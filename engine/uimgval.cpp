#include "engine/uimgval.h"

#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "app/dialogbuttons.h"
#include "app/help.h"
#include "app/strutil.h"
#include "app/udm.h"

namespace {

constexpr int kImageWidth = 210;
constexpr int kImageHeight = 75;

}  // namespace

const char *ImageFormatOf(const std::string &bytes) {
    if (bytes.size() < 2)
        return nullptr;
    // Plain char may be signed: 0x89 would then read as -119 and never equal 137, so the PNG and
    // JPEG tests need unsigned bytes.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0x47 && b1 == 0x49)
        return "GIF";
    if (b0 == 0x42 && b1 == 0x4D)
        return "BMP";
    if (b0 == 0x89 && b1 == 0x50)
        return "PNG";
    if (b0 == 0xFF && b1 == 0xD8)
        return "JPEG";
    return nullptr;
}

TfrmImgVal::TfrmImgVal(QWidget *owner, HttpClient *client)
    : QDialog(owner), client_(client ? client : &dm->http) {
    setWindowTitle("Please enter...");

    lblNote = new QLabel("Enter chars on the image:", this);
    lblNote->setObjectName("lblNote");
    normalNoteColor_ = lblNote->palette().color(QPalette::WindowText);

    // The picture is shown at its own size from the top left corner; larger ones are cut.
    imgValue = new QLabel(this);
    imgValue->setObjectName("imgValue");
    imgValue->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgValue->setLineWidth(1);
    imgValue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgValue->setFixedSize(kImageWidth + 2, kImageHeight + 2);

    edtValue = new QLineEdit(this);
    edtValue->setObjectName("edtValue");

    btnRefresh = new QPushButton("Refresh", this);
    btnRefresh->setObjectName("btnRefresh");
    btnRefresh->setAutoDefault(false);

    auto *grid = new QGridLayout;
    // The captions name their fields for assistive technology too.
    auto *imageCaption = new QLabel("Image:", this);
    imageCaption->setBuddy(imgValue);
    imgValue->setAccessibleName("Validation image");
    auto *valueCaption = new QLabel("Value:", this);
    valueCaption->setBuddy(edtValue);
    grid->addWidget(imageCaption, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(imgValue, 0, 1);
    grid->addWidget(valueCaption, 1, 0);
    grid->addWidget(edtValue, 1, 1);

    const DialogButtons buttons = AddDialogButtons(this, btnRefresh);
    btnOK = buttons.ok;
    QPushButton *btnCancel = buttons.cancel;
    btnCancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edtValue, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnRefresh);
    edtValue->setFocus();
    AddHelpKey(this, [] { ShowHelpTopic("imgval.html"); });

    connect(btnOK, &QPushButton::clicked, this, &TfrmImgVal::btnOKClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmImgVal::btnRefreshClick);
}

void TfrmImgVal::SetNoteRed(bool red) {
    QPalette palette = lblNote->palette();
    palette.setColor(QPalette::WindowText, red ? QColor(Qt::red) : normalNoteColor_);
    lblNote->setPalette(palette);
}

void TfrmImgVal::SetLogURL(const std::string &url) {
    // Stored before the fetch, so that Refresh has the address even when this attempt fails.
    logUrl_ = url;
    SetNoteRed(false);
    try {
        client_->SetContentType("text/html");
        client_->GetDiscard(logUrl_);
    } catch (...) {
        SetNoteRed(true);
        lblNote->setText("Cann't open login page, pls refresh.");
    }
}

void TfrmImgVal::SetImgURL(const std::string &url) {
    imgUrl_ = url;
    SetNoteRed(false);
    try {
        client_->SetContentType("image/*");
        const std::string bytes = client_->Get(imgUrl_, HttpClient::kMaxImageBytes);
        // The throw only jumps to the handler below, so a short answer shows the same note as a
        // failed fetch.
        if (bytes.size() < 2)
            throw std::runtime_error("image too short");
        // The decoder follows the picture's own first bytes, not the announced type.
        const char *format = ImageFormatOf(bytes);
        if (!format)
            return;
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar *>(bytes.data()),
                                static_cast<int>(bytes.size()), format)) {
            throw std::runtime_error("image cannot be decoded");
        }
        imgValue->setPixmap(QPixmap::fromImage(image));
    } catch (...) {
        SetNoteRed(true);
        lblNote->setText("Cann't open image, pls refresh.");
    }
}

void TfrmImgVal::SetPicture(const std::string &dataUrl) {
    imgUrl_ = dataUrl;
    SetNoteRed(false);
    const std::size_t comma = dataUrl.find(',');
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(
        comma == std::string::npos ? std::string() : dataUrl.substr(comma + 1)));
    QImage image;
    if (!image.loadFromData(bytes)) {
        SetNoteRed(true);
        lblNote->setText("Cann't open image, pls refresh.");
        return;
    }
    imgValue->setPixmap(QPixmap::fromImage(image));
}

bool IsPictureAddress(const std::string &imgUrl) {
    return imgUrl.rfind("data:image/", 0) == 0;
}

std::string TfrmImgVal::ImgVal() const {
    return edtValue->text().toStdString();
}

void TfrmImgVal::btnRefreshClick() {
    // Window events run while the fetches wait; a second click must not start another.
    btnRefresh->setEnabled(false);
    struct Reenable {
        QPushButton *button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{btnRefresh};
    if (IsPictureAddress(imgUrl_)) {
        SetPicture(imgUrl_);
        return;
    }
    SetLogURL(logUrl_);
    SetImgURL(imgUrl_);
}

void TfrmImgVal::btnOKClick() {
    // Trimming serves only this test: blanks alone keep the dialog open, while " ab " is accepted
    // and returned with its blanks.
    if (Trim(ImgVal()).empty()) {
        lblNote->setText("Please key the chars on the image in.");
        return;
    }
    accept();
}

std::optional<std::string> ShowImgValDialog(QWidget *owner, HttpClient &client,
                                            const std::string &logUrl, const std::string &imgUrl) {
    // Freed on every way out, also when a fetch or the dialog throws.
    auto frm = std::make_unique<TfrmImgVal>(owner, &client);
    if (IsPictureAddress(imgUrl)) {
        // Grabbed from a browser page as it shows it: nothing to fetch.
        frm->SetPicture(imgUrl);
    } else {
        frm->SetLogURL(logUrl);
        frm->SetImgURL(imgUrl);
    }
    int result = QDialog::Rejected;
    QWidget *top = owner ? owner->window() : nullptr;
    if (top && !top->isModal()) {
        // Over a plain window (the main window during a run) the dialog leaves its owner
        // unblocked, so that closing the owner or its "Stop!" reach the run, which then
        // cancels this dialog. The owner keeps its commands disabled meanwhile.
        QEventLoop loop;
        QObject::connect(frm.get(), &QDialog::finished, &loop, &QEventLoop::quit);
        frm->show();
        loop.exec();
        result = frm->result();
    } else {
        result = frm->exec();
    }
    if (result != QDialog::Accepted)
        return std::nullopt;
    return frm->ImgVal();
}
