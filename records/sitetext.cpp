#include "records/sitetext.h"

#include <QLocale>
#include <QUrl>

#include "app/bytetext.h"
#include "app/upublic.h"
#include "net/safeaddress.h"

QString MemberText(long long tag) {
    if (GetBit(tag, 2))
        return QStringLiteral("Registered");
    if (GetBit(tag, 1))
        return QStringLiteral("Unregistered");
    return {};
}

QString NotesText(long long tag) {
    QString s;
    if (GetBit(tag, 3))
        s = QStringLiteral(", ByHand");
    if (GetBit(tag, 4))
        s += QStringLiteral(", Ignored");
    if (!s.isEmpty())
        s.remove(0, 2);
    return s;
}

QString NotesText(long long tag, OutcomeClass cls, const std::string &field) {
    QString s = NotesText(tag);
    const QString text = DecodeText(ClassText(cls, field));
    if (!text.isEmpty())
        s += (s.isEmpty() ? "" : ", ") + text;
    return s;
}

QString OutcomeTip(OutcomeClass cls, const std::string &field, const std::string &item,
                   const std::string &reason) {
    QString tip;
    if (cls != OutcomeClass::None)
        tip = "<p><b>" + DecodeText(ClassText(cls, field)).toHtmlEscaped() + "</b></p>";
    if (!item.empty())
        tip += "<p>New item: " + DecodeText(item).toHtmlEscaped() + "</p>";
    return tip + ReasonTip(reason);
}

QString DateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Only a punctuation mark between numeric fields counts ("M/d/yy", "dd.MM.yy"); formats
    // with month names or blanks ("d MMM yyyy") fall back to "/".
    for (const QChar c : format) {
        if (c.isLetter())
            continue;
        if (c.isPunct() && c != QLatin1Char('\''))
            return QString(c);
        break;
    }
    return QStringLiteral("/");
}

QString ShortDateText(const QDate &date, const QString &sep) {
    return QString::number(date.month()) + sep + QString::number(date.day());
}

QString LogText(const QString &dating, long long flg, const QString &sep) {
    const QDate date = QDate::fromString(dating.left(10), Qt::ISODate);
    QString text = date.isValid() ? ShortDateText(date, sep) : dating;
    if (flg == 1)
        text += QStringLiteral(": Succ!");
    else if (flg == 2)
        text += QStringLiteral(": Fail!");
    else if (flg == 3)
        text += QStringLiteral(": Sent?");
    return text;
}

bool IsWebAddress(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString ReasonTip(const std::string &reason) {
    if (reason.empty())
        return {};
    // Reasons kept by an older version may still hold an address's secrets.
    return "<p>" + DecodeText(SafeAddressesInText(reason)).toHtmlEscaped() + "</p>";
}
