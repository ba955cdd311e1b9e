// Loaded into the installed program with LD_PRELOAD by the install test. Once the main
// window is up it chooses "Help Topic", writes what the help window shows to the file
// named by QM_PROBE_OUT, and ends the program. Nothing of it is installed.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace {

void Finish(const QString &report, int rc) {
    QFile out(qEnvironmentVariable("QM_PROBE_OUT"));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(report.toUtf8());
    QCoreApplication::exit(rc);
}

QWidget *TopLevel(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

void Poll(int triesLeft) {
    if (triesLeft == 0) {
        Finish("result=timeout\n", 3);
        return;
    }
    QWidget *window = TopLevel("helpWindow");
    auto *help = window ? window->findChild<QTextBrowser *>() : nullptr;
    if (help) {
        Finish("result=help\nsource=" + help->source().toLocalFile() +
                   "\ntitle=" + help->documentTitle() + "\n",
               0);
        return;
    }
    if (QWidget *main = TopLevel("frmMain")) {
        if (auto *topic = main->findChild<QAction *>("miTopic"))
            topic->trigger();
    }
    QTimer::singleShot(100, [triesLeft] { Poll(triesLeft - 1); });
}

void StartProbe() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QTimer::singleShot(0, [] { Poll(300); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
