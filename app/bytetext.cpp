#include "app/bytetext.h"

#include <QStringDecoder>

QString DecodeText(const std::string &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string EncodeText(const QString &text) {
    return text.toUtf8().toStdString();
}

QString KeptText::Set(const std::string &bytes) {
    bytes_ = bytes;
    shown_ = DecodeText(bytes);
    return shown_;
}

std::string KeptText::Get(const QString &shown) const {
    return shown == shown_ ? bytes_ : EncodeText(shown);
}
