#include "app/appnames.h"

#include <QCoreApplication>

void SetApplicationNames() {
    QCoreApplication::setApplicationName("Quillmate");
    // Every setting of every program in one file: ~/.config/Quillmate/Quillmate.conf.
    QCoreApplication::setOrganizationName("Quillmate");
}
