// quillmate-helpshots OUTDIR: the pictures of the help. Offscreen, on a sample database in a
// temp folder and the demo site in this process, it opens the main window, runs "Submit
// Now" for the sample product (answering the validation image), opens the main dialogs
// through the program's own commands and saves each window as a PNG into OUTDIR. Any step
// that does not come about in time ends the program with result 1, so the build stops.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <string>

#include "app/application.h"
#include "app/apppath.h"
#include "app/initapp.h"
#include "app/services.h"
#include "app/udm.h"
#include "browser/browserenv.h"
#include "demo/demosite.h"
#include "store/query.h"
#include "tools/sampledata.h"
#include "ui/main/umain.h"
#include "ui/main/windowservices.h"

namespace {

QString gOutDir;
bool gFailed = false;

void Fail(const QString &what) {
    std::fprintf(stderr, "quillmate-helpshots: %s\n", qPrintable(what));
    gFailed = true;
}

void Shoot(QWidget *w, const char *name) {
    QCoreApplication::processEvents();
    const QString path = QDir(gOutDir).filePath(QString(name) + ".png");
    if (!w->grab().save(path, "PNG"))
        Fail("cannot write " + path);
}

// The visible top-level window of the given class, the newest when there are several.
QWidget *VisibleWindow(const char *className) {
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className))
            found = w;
    }
    return found;
}

// Runs act once a window of the class is up: queued before the command that opens it,
// since a modal dialog blocks that command until it closes. act must close the window.
void WhenShown(const char *className, std::function<void(QWidget *)> act) {
    auto *poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, className, act] {
        QWidget *w = VisibleWindow(className);
        if (!w) {
            if (++*waited < 1000)  // about 20 seconds
                return;
            Fail(QString("no ") + className + " came up");
            poll->deleteLater();
            poll->stop();
            // Whatever is modal now is closed, so that the command under way ends.
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start(20);
}

template <typename T>
T *Child(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(name);
    if (!c)
        Fail(QString("no ") + name + " in " + w->metaObject()->className());
    return c;
}

// Chooses the first item whose first column reads text, also below the top level.
bool ChooseItem(QTreeWidget *tree, const QString &text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty()) {
        Fail("no item " + text + " in " + tree->objectName());
        return false;
    }
    tree->setCurrentItem(found.first());
    found.first()->setSelected(true);
    tree->scrollToItem(found.first());
    return true;
}

// Chooses the first entry that starts with text, as the user does.
void ChooseEntry(QComboBox *box, const QString &text) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(text)) {
            box->setCurrentIndex(i);
            emit box->activated(i);
            return;
        }
    }
    Fail("no entry " + text + " in " + box->objectName());
}

void DoubleClick(QTreeWidget *tree) {
    if (QTreeWidgetItem *item = tree->currentItem())
        emit tree->itemDoubleClicked(item, 0);
}

// The run: the validation image is answered with the characters the site drew.
void ShootRun(TfrmMain &frm, DemoSite &site) {
    ChooseItem(frm.tvNavi, "Mountain Bike");
    WhenShown("TfrmImgVal", [&site](QWidget *w) {
        auto *dlg = static_cast<QDialog *>(w);
        if (auto *edt = Child<QLineEdit>(dlg, "edtValue"))
            edt->setText(QString::fromStdString(site.LastImageText()));
        Shoot(dlg, "imgval");
        if (auto *ok = Child<QPushButton>(dlg, "btnOK"))
            ok->click();
        else
            dlg->reject();
    });
    frm.miSubmit->trigger();
}

// The website dialog on the members' form, with the URL and element dialogs it opens.
void ShootWebsite(TfrmMain &frm) {
    if (!ChooseItem(frm.lvSites, "Demo Members"))
        return;
    WhenShown("TfrmSite", [](QWidget *w) {
        auto *dlg = static_cast<QDialog *>(w);
        auto *forms = Child<QTreeWidget>(dlg, "lvForms");
        auto *elements = Child<QTreeWidget>(dlg, "lvNvs");
        if (forms && elements && forms->topLevelItemCount() > 0) {
            // The members' form is the website's last URL.
            forms->setCurrentItem(forms->topLevelItem(forms->topLevelItemCount() - 1));
            ChooseItem(elements, "category");
            Shoot(dlg, "website");
            WhenShown("TfrmURL", [](QWidget *u) {
                Shoot(u, "url");
                static_cast<QDialog *>(u)->reject();
            });
            DoubleClick(forms);
            WhenShown("TfrmInput", [](QWidget *e) {
                Shoot(e, "element");
                static_cast<QDialog *>(e)->reject();
            });
            DoubleClick(elements);
        } else {
            Fail("the website dialog shows no URL");
        }
        dlg->reject();
    });
    frm.miModifySite->trigger();
}

void ShootEditors(TfrmMain &frm) {
    WhenShown("TfrmTemplet", [](QWidget *w) {
        if (auto *box = Child<QComboBox>(w, "cbTemplets"))
            ChooseEntry(box, "Classified Ads");
        Shoot(w, "templet");
        static_cast<QDialog *>(w)->reject();
    });
    frm.miProdTemp->trigger();

    WhenShown("TfrmProduct", [](QWidget *w) {
        Shoot(w, "product");
        static_cast<QDialog *>(w)->reject();
    });
    frm.miProd->trigger();

    WhenShown("TfrmProductData", [](QWidget *w) {
        if (auto *box = Child<QComboBox>(w, "cbProducts"))
            ChooseEntry(box, "Mountain Bike");
        if (auto *list = Child<QTreeWidget>(w, "lvNvs"))
            ChooseItem(list, "Description");
        Shoot(w, "data");
        static_cast<QDialog *>(w)->reject();
    });
    frm.miProdData->trigger();
}

// The pictures show the sample as quillmate-newdb --sample writes it, on the demo site's
// default address, whatever port this process's site was given.
void ShowDefaultAddress(const std::string &actual) {
    Query q(dm->conn);
    const std::string normal = sample::kDemoSite;
    q.Exec("update urls set url=replace(url,?,?), act=replace(act,?,?)",
           {actual, normal, actual, normal});
    q.Exec("update nves set val=replace(val,?,?)", {actual, normal});
}

}  // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmate-helpshots OUTDIR\n");
        return 2;
    }
    // The pictures never need a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserEnvironment();
    Application app(argc, argv);
    gOutDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(gOutDir)) {
        std::fprintf(stderr, "quillmate-helpshots: cannot make %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "quillmate-helpshots: no temp folder\n");
        return 1;
    }

    // The pictures show the windows as they first open, never as a user left them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());

    DemoSite site;
    SharedServices services;
    try {
        site.Start();
        sample::CreateSampleDatabaseFile(Tdm::kDatabaseFile, site.Url(""));
        // Opened as the program opens it, without its message box: nobody is there to answer.
        OpenDatabase();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quillmate-helpshots: %s\n", e.what());
        return 1;
    }
    SetApplicationNames();
    ConnectServices();
    {
        TfrmMain frm;
        frm.show();
        ShootRun(frm, site);
        ShowDefaultAddress(site.Url(""));
        Shoot(&frm, "main");
        ShootWebsite(frm);
        ShootEditors(frm);
    }
    return gFailed ? 1 : 0;
}
