#include "ui/product/keyedcombo.h"

#include <QByteArray>
#include <QComboBox>

#include "app/bytetext.h"

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
}  // namespace

void AppendEntry(QComboBox *box, const std::string &name, long long id) {
    const int chosen = box->currentIndex();
    box->addItem(DecodeText(name));
    const int i = box->count() - 1;
    box->setItemData(i, QVariant::fromValue<qlonglong>(id), kIdRole);
    box->setItemData(i, QByteArray(name.data(), static_cast<qsizetype>(name.size())), kNameRole);
    box->setCurrentIndex(chosen);
}

long long ChosenId(const QComboBox *box) {
    const int i = box->currentIndex();
    return i < 0 ? 0 : box->itemData(i, kIdRole).toLongLong();
}

std::string ChosenName(const QComboBox *box) {
    const int i = box->currentIndex();
    return i < 0 ? std::string() : box->itemData(i, kNameRole).toByteArray().toStdString();
}

int FindId(const QComboBox *box, long long id) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i, kIdRole).toLongLong() == id)
            return i;
    }
    return -1;
}

bool ChooseId(QComboBox *box, long long id) {
    const int i = FindId(box, id);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}
