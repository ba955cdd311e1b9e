#include "ui/common/uabout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kWidth = 405;
constexpr int kHeight = 215;
constexpr int kBannerHeight = 80;
// Shared by the banner's title and form lines and by the labels below it, so they all start at the
// same left edge.
constexpr int kLabelLeft = 112;

// The label is sized to its text once, here. No layout resizes it later, so a longer text set
// afterwards would be cut off. The parent owns it.
QLabel *MakeLabel(QWidget *parent, const QString &text, int top) {
    auto *label = new QLabel(text, parent);
    label->move(kLabelLeft, top);
    label->adjustSize();
    return label;
}

void MakeLink(QLabel *label) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
}
}  // namespace

QPixmap DrawAboutBanner() {
    QPixmap pix(kWidth, kBannerHeight);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, kWidth, kBannerHeight);
    sky.setColorAt(0.0, QColor(16, 36, 94));
    sky.setColorAt(1.0, QColor(40, 120, 160));
    p.fillRect(pix.rect(), sky);

    // A quill: a curved vane with its shaft, leaning to the right.
    QPainterPath vane;
    // The two curves run from the base (30, 70) to the tip (95, 8) and back, which closes the
    // shape for the brush.
    vane.moveTo(30, 70);
    vane.cubicTo(40, 40, 70, 15, 95, 8);
    vane.cubicTo(85, 30, 65, 55, 30, 70);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawPath(vane);
    p.setPen(QPen(QColor(250, 215, 120), 2));
    p.drawLine(QPointF(24, 76), QPointF(88, 14));

    // A few form lines being filled in.
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    // Each line is 30 shorter than the one above: at y = 52, 60 and 68 they are 150, 120 and 90
    // long.
    for (int i = 0; i < 3; ++i) {
        const int y = 52 + i * 8;
        p.drawLine(kLabelLeft, y, kLabelLeft + 150 - i * 30, y);
    }

    QFont title("Arial", 22, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(kLabelLeft, 6, kWidth - kLabelLeft - 10, 40), Qt::AlignLeft | Qt::AlignVCenter,
               "Quillmate");
    return pix;
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle("About");
    setFixedSize(kWidth, kHeight);
    setFont(QFont("Arial", 8));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    imgBanner = new QLabel(this);
    imgBanner->setObjectName("imgBanner");
    imgBanner->setGeometry(0, 0, kWidth, kBannerHeight);
    imgBanner->setPixmap(DrawAboutBanner());
    // The name is drawn into the picture: a screen reader reads it from here.
    imgBanner->setAccessibleName("Quillmate");

    lblVersion = MakeLabel(this, "Quillmate version 1.0.3.821", 100);
    lblVersion->setObjectName("lblVersion");
    lblMail = MakeLabel(this, AboutSettings::kSupportMail, 125);
    lblMail->setObjectName("lblMail");
    lblWebsite = MakeLabel(this, AboutSettings::kMakerWebsite, 150);
    lblWebsite->setObjectName("lblWebsite");
    MakeLink(lblMail);
    MakeLink(lblWebsite);

    for (QLabel *label : {imgBanner, lblVersion, lblMail, lblWebsite})
        label->installEventFilter(this);
}

// The banner and the labels keep their clicks, so only the bare background closes the box.
bool TfrmAbout::eventFilter(QObject *watched, QEvent *event) {
    auto *label = qobject_cast<QLabel *>(watched);
    const bool link = label == lblMail || label == lblWebsite;
    switch (event->type()) {
        case QEvent::Enter:
            if (link)
                lblMailMouseEnter(label);
            break;
        case QEvent::Leave:
            if (link)
                lblMailMouseLeave(label);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            // Qt sends the release to the label that got the press, even when the pointer has
            // since moved off it. The rect check lets the user cancel a click by dragging away.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                if (label == lblMail)
                    lblMailClick();
                else if (label == lblWebsite)
                    lblWebSiteClick();
            }
            return true;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog's own key handling is not called, so Escape works only through FormKeyDown.
void TfrmAbout::keyPressEvent(QKeyEvent *event) {
    FormKeyDown(event->key());
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FormClick();
}

void TfrmAbout::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        reject();
}

void TfrmAbout::FormClick() {
    reject();
}

void TfrmAbout::lblMailClick() {
    openUrl(QUrl(QStringLiteral("mailto:") + AboutSettings::kSupportMail));
}

void TfrmAbout::lblWebSiteClick() {
    openUrl(QUrl(AboutSettings::kMakerWebsite));
}

// Serves both links, as the filter passes in the label concerned.
void TfrmAbout::lblMailMouseEnter(QLabel *label) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
}

void TfrmAbout::lblMailMouseLeave(QLabel *label) {
    QFont f = label->font();
    f.setUnderline(false);
    label->setFont(f);
}
