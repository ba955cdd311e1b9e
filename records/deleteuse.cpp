#include "records/deleteuse.h"

#include <QStringList>

#include "app/bytetext.h"

QString QuestionWithUse(const QString &question, const QString &use) {
    return use.isEmpty() ? question : question + "\n\n" + use;
}

QString TempletWebsitesText(long long websites) {
    if (websites <= 0)
        return {};
    if (websites == 1)
        return "1 website belongs to this templet; it would be deleted with its URLs, elements "
               "and logs.";
    return QString(
               "%1 websites belong to this templet; they would be deleted with their URLs, "
               "elements and logs.")
        .arg(websites);
}

QString BoundElementsText(long long elements) {
    if (elements <= 0)
        return {};
    if (elements == 1)
        return "1 form element is bound to this attribute.";
    return QString("%1 form elements are bound to this attribute.").arg(elements);
}

QString UserOfTempletsText(const std::vector<std::string> &templets) {
    if (templets.empty())
        return {};
    QStringList names;
    for (const std::string &t : templets)
        names << DecodeText(t);
    if (names.size() == 1)
        return "The product templet " + names.first() + " registers and logs in with this user.";
    return "The product templets " + names.join(", ") + " register and log in with this user.";
}
