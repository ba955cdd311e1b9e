#include "ui/product/uvaluetext.h"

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
