#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "ui/product/udatadb.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The product data editor: one value per attribute of a product's templet. Values given
// with "Set Value" are written when another product is chosen and when the dialog closes,
// whichever way it closes; a failed write keeps them in the dialog.
class TfrmProductData : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProductData(QWidget *owner = nullptr);

    // The product whose values the list holds, 0 while none is shown.
    long long ShownProduct() const { return pid_; }
    // The list's rows with their marks, in list order.
    const std::vector<TNvRow> &Rows() const { return rows_; }

    QLabel *lblNote;
    QComboBox *cbProducts;
    QTreeWidget *lvNvs;
    QPlainTextEdit *mmVal;
    QPushButton *btnSetValue;
    QCheckBox *cbWantReturns;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    // Saves the shown product's values, then shows the chosen entry's product.
    void cbProductsChange();
    void lvNvsSelectItem();
    void btnSetValueClick();
    void btnHelpClick();

    // Writes the changed rows of the shown product.
    void SaveValues();

    // Closing saves first; when the save fails the dialog stays open with its values.
    void done(int result) override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowValue(const std::string &val);
    void ShowProduct(int entry);

    std::vector<TProductEntry> entries_;  // entry i + 1 of cbProducts
    long long pid_ = 0;
    long long tid_ = 0;
    int shownEntry_ = 0;
    std::vector<TNvRow> rows_;  // parallel to the rows of lvNvs
    // The stored bytes of the value the field shows, given back unless the user edits it.
    std::string fieldBytes_;
    QString fieldText_;
};
