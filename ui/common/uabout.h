#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

// The program's three addresses, kept together: the product's home page (Help menu), the
// maker's web site and the support mail address (About box).
namespace AboutSettings {
inline constexpr const char *kProductHome = "https://www.quillmate.example/";
inline constexpr const char *kMakerWebsite = "https://www.quillmate.example/about/";
inline constexpr const char *kSupportMail = "support@quillmate.example";
}  // namespace AboutSettings

// The About box: the banner, the version and two links. Escape or a click on the form's
// own background closes it; a click on the banner or a label does not.
class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Hands an address to the desktop; tests replace it to see what would be opened.
    std::function<void(const QUrl &)> openUrl;

    QLabel *imgBanner;
    QLabel *lblVersion;
    QLabel *lblMail;
    QLabel *lblWebsite;

  public slots:
    void lblMailClick();
    void lblWebSiteClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void FormKeyDown(int key);
    void FormClick();
    void lblMailMouseEnter(QLabel *label);
    void lblMailMouseLeave(QLabel *label);
};

// The banner across the top of the About box, drawn in code (405 by 80 pixels).
QPixmap DrawAboutBanner();
