#include "app/appnames.h"

#include <QCoreApplication>

void SetApplicationNames() {
    QCoreApplication::setApplicationName("Quillmate");
}
