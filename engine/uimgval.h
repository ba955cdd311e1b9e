#pragma once

#include <QColor>
#include <QDialog>
#include <optional>
#include <string>

class HttpClient;
class QLabel;
class QLineEdit;
class QPushButton;

// The image format named by the first two bytes of a picture ("GIF", "BMP", "PNG",
// "JPEG"), or nullptr for any other start (or fewer than two bytes).
const char *ImageFormatOf(const std::string &bytes);

// Asks the user for the characters on a validation image. Writing LogURL fetches the
// form's page (so the site sets its cookies), writing ImgURL fetches and shows the image;
// both go through the website's client (the shared one when none is given) and a failure
// shows a red note instead of raising.
class TfrmImgVal : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmImgVal(QWidget *owner = nullptr, HttpClient *client = nullptr);

    const std::string &LogURL() const { return logUrl_; }
    void SetLogURL(const std::string &url);
    const std::string &ImgURL() const { return imgUrl_; }
    void SetImgURL(const std::string &url);
    // Shows a picture given as a data: address (one grabbed from a browser page).
    void SetPicture(const std::string &dataUrl);
    // The characters exactly as typed, spaces kept.
    std::string ImgVal() const;

  private:
    void btnRefreshClick();
    void btnOKClick();
    void SetNoteRed(bool red);

    QLabel *lblNote;
    QLabel *imgValue;
    QLineEdit *edtValue;
    QPushButton *btnOK;
    QPushButton *btnRefresh;
    QColor normalNoteColor_;
    HttpClient *client_;
    std::string logUrl_;
    std::string imgUrl_;
};

// Shows TfrmImgVal owned by owner for one image and returns the typed characters, or
// nothing when the user cancelled. The application installs this as dm->imgValPrompt.
std::optional<std::string> ShowImgValDialog(QWidget *owner, HttpClient &client,
                                            const std::string &logUrl, const std::string &imgUrl);

// Whether an image address is a picture itself (a data:image/ address), shown without a
// fetch.
bool IsPictureAddress(const std::string &imgUrl);
