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
    std::string lower;
    for (const char c : inam)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char *word : {"pass", "pwd", "kennwort", "contrase", "senha", "wachtwoord",
                             "has\xc5\x82o", "parola", "secret"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

QString MaskedValueText() {
    // A fixed number of dots, so that the list does not tell the password's length either.
    return QString(8, QChar(0x25cf));
}
