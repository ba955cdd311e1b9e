#include "records/valuetext.h"

#include "app/bytetext.h"

QString ValueFieldText(const std::string &val) {
    QString text = DecodeText(val);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string FieldTextValue(const QString &text) {
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(QChar('\n'), QStringLiteral("\r\n"));
    return EncodeText(joined);
}

bool IsPasswordAttribute(const std::string &inam) {
    const QString name = DecodeText(inam);
    return name.contains(QStringLiteral("pass"), Qt::CaseInsensitive) ||
           name.contains(QStringLiteral("pwd"), Qt::CaseInsensitive);
}

QString MaskedValueText() {
    // A fixed number of dots, so that the list does not tell the password's length either.
    return QString(8, QChar(0x25cf));
}
